#pragma once
// The sign-in gate: once a user is signed in to the identity provider it opens that user's cloud
// save and moves on to `sceneToLoad` behind the loading screen. With nobody signed in it signs a
// guest in (desktop), or signs in with Apple (iOS); on Android it stays, for the account screens.
//
// It acts on the provider's change notifications, and also on its first frame when the provider
// already knows who is signed in (not still restoring the last run's session): a gate entered
// after the provider settled, as on a return to the first scene after a sign-out, would otherwise
// wait for a change that never comes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace services {
class IdentityProvider;
}

namespace game {

class LoadingScreen;
class LogInAsGuest;
class SingWithApple;

class LoadSceneWhenUserAuthenticated : public engine::Component {
  public:
    std::string sceneToLoad;
    LoadingScreen* loading = nullptr;
    LogInAsGuest* guest = nullptr;
    SingWithApple* appleLog = nullptr;

    void Start() override;
    void OnDestroy() override;

    void CheckUser();
    // The waiting step has begun (it ends with the scene load, at most once).
    [[nodiscard]] bool waiting() const { return waiting_; }

  private:
    engine::Task WaitForLogIn();
    void MoveOn();

    services::IdentityProvider* auth_ = nullptr;
    bool waiting_ = false;
};

}  // namespace game
