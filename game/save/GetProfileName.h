#pragma once
// The display-name field of the profile: shows the cached title display name and stores a new one
// typed by the player. A failed change is sent again (shared back-off) with the field's text as
// it is then, except a name the back end rejects as invalid (InvalidArgument): sending it again
// could never succeed, so it raises onNameRejected instead. The cached account information is
// left as it was.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace game {

class GetProfileName : public engine::Component {
  public:
    std::string currName;
    engine::Text* userNamePlaceholder = nullptr;
    engine::Text* userNameText = nullptr;
    engine::InputField* inputFieldName = nullptr;
    // The name typed was refused as invalid (the layout tells the player).
    engine::ActionList<> onNameRejected;

    // Shows the cached display name (empty when there is none) in both texts.
    void GetAccount();
    // Stores the field's text as the display name; nothing when it is empty. On success both
    // texts show it.
    void ChangeName();

    void Awake() override;
    void Start() override;

    // The cached title display name; empty without account information.
    [[nodiscard]] static std::string CachedName();

  private:
    engine::Backoff retry_;
};

}  // namespace game
