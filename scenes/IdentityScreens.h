#pragma once
// Where the player meets the identity: the "Tu cuenta de juego" pop-up (PopUpType AuthPopUp) with
// who is signed in and its pages (link an e-mail, sign in with one, change e-mail or password,
// reset mail, password confirmation), the confirmation window, and the sign-out gate that sends
// the player to the start when nobody is signed in. Built on a scene's canvas, closed.
#include <string>

namespace engine {
class GameObject;
}
namespace game {
class IdentitySettings;
class LoadSceneWhenUserLogOut;
}  // namespace game

namespace scenes {

class IdentityScreens {
  public:
    struct Parts {
        game::IdentitySettings* settings = nullptr;  // null where only the gate was built
        game::LoadSceneWhenUserLogOut* gate = nullptr;
    };

    // The pop-up, the confirmation window and the gate (Home).
    static Parts Build(engine::GameObject* canvas);
    // The gate alone, with its confirmation window (the scenes that offer no settings).
    static game::LoadSceneWhenUserLogOut* Gate(engine::GameObject* canvas);
    // The row of the settings card centred at `y`: the kind of sign-in with the e-mail, and the
    // button that opens the pop-up. Build must have run first on the same scene.
    static void SettingsRow(engine::GameObject* card, float y);

  private:
    static inline game::IdentitySettings* settings_ = nullptr;
};

}  // namespace scenes
