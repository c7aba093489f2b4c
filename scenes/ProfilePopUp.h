#pragma once
// The profile pop-up ("Tu perfil", PopUpType::ChangeProfile): the current icon and display name,
// a field to change the name, and the chooser of the built-in profile icons; and the round profile
// icon of a screen's header that opens it (the menu's icon display).
namespace engine {
class GameObject;
}

namespace game {
class GetProfileName;
class PoolSound;
class ProfilePicture;
class SetProfileImages;
}  // namespace game

namespace scenes {

class ProfilePopUp {
  public:
    struct Parts {
        engine::GameObject* holder = nullptr;  // carries the UIPopUp
        engine::GameObject* card = nullptr;
        game::SetProfileImages* chooser = nullptr;
        game::GetProfileName* name = nullptr;
    };

    // `menuIcon` (the header's display, may be null) shows the same icon as the pop-up.
    static Parts Build(engine::GameObject* canvas, game::ProfilePicture* menuIcon = nullptr,
                       game::PoolSound* pressSounds = nullptr);
    // A round icon display with a button that opens the pop-up, centred at (x, y) under `parent`.
    static game::ProfilePicture* HeaderIcon(engine::GameObject* parent, float x, float y, float size = 150);
};

}  // namespace scenes
