#pragma once
// A line that tells the player where their save stands: not in the cloud yet, or kept there, with
// the local time at which the record in use last came in (a change made on another device shows
// here on the frame it arrives). Follows the registered save manager's holder.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class PlayerBehaviour;

class CloudSaveStatus : public engine::Component {
  public:
    static constexpr const char* kNoSave = "Tu partida todavía no está en la nube.";
    static constexpr const char* kSavedPrefix = "Partida guardada en la nube · ";

    engine::Text* statusText = nullptr;

    void Start() override;
    void OnDestroy() override;

    // The holder's record changed: shows it at once.
    void HandleRecord();

  private:
    void Show();

    PlayerBehaviour* holder_ = nullptr;
    std::weak_ptr<void> holderAlive_;
    std::string since_;
};

}  // namespace game
