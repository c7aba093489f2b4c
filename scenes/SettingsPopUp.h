#pragma once
// The settings pop-up ("Ajustes", PopUpType::Settings): music and effects volumes in ten steps
// with a mute switch each, and the gear button that opens it. Built under a scene's canvas; the
// lower part of its card is left free for the account settings.
namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {
class PoolSound;
class SettingsMenu;
}  // namespace game

namespace scenes {

class SettingsPopUp {
  public:
    struct Parts {
        engine::GameObject* holder = nullptr;  // carries the UIPopUp and the SettingsMenu
        engine::GameObject* card = nullptr;    // the white card, under the window
        game::SettingsMenu* menu = nullptr;
    };

    // `pressSounds` may be null (no press sounds).
    static Parts Build(engine::GameObject* canvas, game::PoolSound* pressSounds = nullptr);
    // A round gear button centred at `position` (layout units under `parent`) that opens the pop-up.
    static engine::Button* GearButton(engine::GameObject* parent, float x, float y, float size = 130);
};

}  // namespace scenes
