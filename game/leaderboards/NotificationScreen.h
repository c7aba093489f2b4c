#pragma once
// The prize notification window: a text (shown by every label of `terms`) and, when there is one,
// a redemption code the player can copy. One of the two bodies is shown: with or without code.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class NotificationScreen : public engine::Component {
  public:
    std::string codeString;
    std::vector<engine::Text*> terms;
    engine::Text* codeText = nullptr;
    engine::GameObject* notificationWithoutCode = nullptr;
    engine::GameObject* notificationWithCode = nullptr;

    // An empty code means none: the body without code is shown.
    void SetCode(const std::string& code, const std::string& notification);
    // Puts codeString on the system clipboard.
    void CopyText();
    // "ClaimReward" for the item instance; a failure is repeated with the shared back-off.
    void Claimed(const std::string& itemid);

  private:
    engine::Backoff claimBackoff_;
};

}  // namespace game
