/*
 * Leaves the current scene once nobody is signed in, and offers confirmed log-out and account
 * deletion. Both actions sign out, but they end differently: after LogOut the provider's change
 * notification brings CheckUser to load the scene, while LogOutDelete sets leaving_, which blocks
 * that load, and quits the process.
 */
#include "game/signin/LoadSceneWhenUserLogOut.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/save/SaveInDatabase.h"
#include "game/widgets/ConfirmationWindow.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace game {

namespace {
services::IdentityProvider* Provider() {
    return services::Services::Get().identityProvider;
}
// Asks HasInstance first so that closing does not go through Instance() when no save is open.
void CloseSave() {
    if (SaveInDatabase::HasInstance()) SaveInDatabase::Instance()->DestroyInstance();
}
}  // namespace

void LoadSceneWhenUserLogOut::Awake() {
    auto* auth = Provider();
    if (!auth) return;
    auth->SignedInUserChanged.Add<&LoadSceneWhenUserLogOut::CheckUser>(this);
    subscribed_ = true;
    // Covers a user who was already signed out before the subscription, for whom no change would
    // be reported.
    CheckUser();
}

void LoadSceneWhenUserLogOut::OnDestroy() {
    // Only from the provider it joined: at shutdown another (or none) may be installed by now.
    if (subscribed_ && Provider())
        Provider()->SignedInUserChanged.Remove<&LoadSceneWhenUserLogOut::CheckUser>(this);
    subscribed_ = false;
}

void LoadSceneWhenUserLogOut::CheckUser() {
    auto* auth = Provider();
    // Leaving for good (the identity is being deleted): the process quits instead.
    if (!auth || leaving_ || sceneToLoad.empty() || auth->SignedInUser()) return;
    // Outside a frame (a scene built at start-up) a load happens on the spot and would destroy this
    // gate while it is still being woken: it waits for the next frame then.
    if (engine::Engine::Get().inFrame()) return engine::SceneManager::LoadScene(sceneToLoad);
    // The posted call repeats every check, so a user who has signed in by then cancels the load.
    engine::MainThread::Post(engine::Guard(this, [this] { CheckUser(); }));
}

// Nothing happens without a confirmation window; an empty title keeps the one the window already
// has.
void LoadSceneWhenUserLogOut::Ask(const std::string& title, void (LoadSceneWhenUserLogOut::*action)()) {
    if (!confirmationWindow) return;
    if (!title.empty()) confirmationWindow->SetTitle(title);
    confirmationWindow->actionConfirmed.AddListener(
        engine::Guard(this, [this, action] { (this->*action)(); }));
    auto* window = confirmationWindow->window ? confirmationWindow->window : confirmationWindow->gameObject();
    window->SetActive(true);
}

void LoadSceneWhenUserLogOut::LogOutButton() {
    Ask(logOutTitle, &LoadSceneWhenUserLogOut::LogOut);
}

void LoadSceneWhenUserLogOut::LogOutAndDelete() {
    Ask(deleteTitle, &LoadSceneWhenUserLogOut::LogOutDelete);
}

void LoadSceneWhenUserLogOut::LogOut() {
    // No scene is loaded here, because that follows from CheckUser.
    if (auto* auth = Provider()) auth->SignOutUser();
    CloseSave();
}

void LoadSceneWhenUserLogOut::LogOutDelete() {
    auto* auth = Provider();
    if (!auth || leaving_) return;
    // Must precede SignOutUser below, whose notification would otherwise load the scene and could
    // destroy this component before it quits. It also turns a second confirmation into a no-op.
    leaving_ = true;
    deleting.Invoke();
    auth->DeleteSignedInUser(engine::Guard(this, [this](const services::IdentityResult& result) {
        // Set for every outcome, since success, cancellation and error all end the wait in
        // QuitWhenSent.
        deletionAnswered_ = true;
        if (result.ok())
            engine::Log::Info("The identity was deleted.");
        else if (result.outcome == services::IdentityOutcome::Cancelled)
            engine::Log::Error("DeleteSignedInUser was canceled.");
        else
            engine::Log::Error("DeleteSignedInUser encountered an error: " + result.error.ToString());
    }));
    auth->SignOutUser();
    CloseSave();
    StartCoroutine(QuitWhenSent());
}

// Quits at the answer or at the deadline, whichever comes first, so an answer that never arrives
// cannot keep the process open.
engine::Task LoadSceneWhenUserLogOut::QuitWhenSent() {
    const double until = engine::Time::realtimeSinceStartup() + kDeleteSendWait;
    co_await engine::WaitUntil{
        [this, until] { return deletionAnswered_ || engine::Time::realtimeSinceStartup() >= until; }};
    engine::Application::Quit();
}

}  // namespace game
