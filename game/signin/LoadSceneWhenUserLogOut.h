#pragma once
// The sign-out gate of the scenes past the start: whenever nobody is signed in to the identity
// provider it loads the entry scene, and it offers the sign-out and the deletion of the identity,
// each through the confirmation window. Does nothing while no identity provider is installed.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace game {

class ConfirmationWindow;

class LoadSceneWhenUserLogOut : public engine::Component {
  public:
    // The deletion is not awaited, but the process stays until its answer or this long: a request
    // still queued when the client quits is never sent.
    static constexpr float kDeleteSendWait = 5;

    // Empty: nobody signed in is a state of its own there (no scene change), as on Android, where
    // the player signs in through the account screens.
    std::string sceneToLoad;
    ConfirmationWindow* confirmationWindow = nullptr;
    // The window's titles for each question (left as they are when empty).
    std::string logOutTitle;
    std::string deleteTitle;
    // Raised when the deletion starts, before the client quits (a layout shows that it is busy).
    engine::ActionList<> deleting;

    void Awake() override;
    void OnDestroy() override;

    void CheckUser();
    // Ask first; the confirmed action then runs.
    void LogOutButton();
    void LogOutAndDelete();
    // Signs out and closes the cloud save; the change of user then leads to sceneToLoad.
    void LogOut();
    // Deletes the identity (not awaited), signs out, closes the cloud save and quits.
    void LogOutDelete();

  private:
    void Ask(const std::string& title, void (LoadSceneWhenUserLogOut::*action)());
    engine::Task QuitWhenSent();

    bool subscribed_ = false;
    bool leaving_ = false;
    bool deletionAnswered_ = false;
};

}  // namespace game
