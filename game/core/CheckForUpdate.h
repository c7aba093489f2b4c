#pragma once
// The update check: on its first frame, binds the update action (open the platform's store page,
// then quit) to the pop-up's button and, if the cached title data's last "GameVersion" record
// publishes a newer version than the installed one, shows the UpdateApp pop-up with the record's
// texts. It does not wait for the title data: absent data logs "No Data".
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CheckForUpdate : public engine::Component {
  public:
    engine::ActionList<> eventButton;
    engine::Button* button = nullptr;
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;

    void Start() override;
    // Opens the store page of this platform, then quits.
    void UpdateGame();
};

}  // namespace game
