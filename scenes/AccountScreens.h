#pragma once
// Where the player meets the account API: the log-in screen (ScreenType LogIn), the two-page
// registration (ScreenType Register), the failed-claim pop-up (PopupCommunicate), the terms
// (TyC) and account deletion (DeleteAccount) pop-ups of the settings, and the silent log-in at
// start. Built on the root canvas, closed. A claim made without an account opens the log-in; once
// logged in (directly or by registering) the waiting claim goes on by itself.
#include <functional>

namespace engine {
class GameObject;
}
namespace game {
class TermOfServicesSettings;
}

namespace scenes {

class AccountScreens {
  public:
    // Runs the claim that waited for a log-in, if any; set by the claim screen.
    static inline std::function<void()> continueClaim;
    // The terms pop-up of the scene built last; SettingsRows' button opens it.
    static inline game::TermOfServicesSettings* settingsTerms = nullptr;

    static void Build(engine::GameObject* canvas);
    // The account rows of the settings card, from `top` down: the log-in state, the terms and (iOS)
    // the deletion. Build must have run first on the same scene.
    static void SettingsRows(engine::GameObject* card, float top);
    static void OpenLogIn();
};

}  // namespace scenes
