#include "game/signin/LoadSceneWhenUserAuthenticated.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "game/accounts/IdentityManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/save/SaveInDatabase.h"
#include "game/signin/LogInAsGuest.h"
#include "game/signin/SingWithApple.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace game {

void LoadSceneWhenUserAuthenticated::Start() {
    auth_ = services::Services::Get().identityProvider;
    if (!auth_) {
        // A build without an identity provider has no cloud save to open: nothing to wait for.
        engine::Log::Warning("No identity provider: going on without a cloud save");
        MoveOn();
        return;
    }
    // The holder follows the signed-in user from here on, for LoggedIn() below.
    (void)IdentityManager::Instance()->Auth();
    auth_->SignedInUserChanged.Add<&LoadSceneWhenUserAuthenticated::CheckUser>(this);
    if (!auth_->Restoring()) CheckUser();
}

void LoadSceneWhenUserAuthenticated::OnDestroy() {
    if (auth_ && services::Services::Get().identityProvider == auth_)
        auth_->SignedInUserChanged.Remove<&LoadSceneWhenUserAuthenticated::CheckUser>(this);
    auth_ = nullptr;
}

void LoadSceneWhenUserAuthenticated::CheckUser() {
    if (!auth_ || waiting_) return;
    if (auth_->SignedInUser()) {
        SaveInDatabase::Instance()->Instantiate();
        waiting_ = true;
        StartCoroutine(WaitForLogIn());
        return;
    }
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            break;  // the player signs in through the account screens
        case engine::RuntimePlatform::IPhonePlayer:
            if (appleLog) appleLog->LogInWithApple();
            break;
        default:
            if (guest) guest->PlayAsGuest();
            break;
    }
}

namespace {
void ShowLoading() {
    if (Singleton* context = Singleton::Instance(); context && context->UIManager())
        context->UIManager()->SetScreen(ScreenType::Loading, true, 0);
}
}  // namespace

engine::Task LoadSceneWhenUserAuthenticated::WaitForLogIn() {
    ShowLoading();
    while (!IdentityManager::Instance()->LoggedIn()) co_await engine::NextFrame{};
    // Every signed-in user has a save: one signed in without the guest's flow (Apple, e-mail on
    // another device) whose path holds none gets one written. The check runs on the kept manager.
    SaveInDatabase::Instance()->SaveDoesntExist();
    MoveOn();
}

void LoadSceneWhenUserAuthenticated::MoveOn() {
    if (sceneToLoad.empty()) return;
    ShowLoading();
    // The loading screen holds the background load while it shows; without it the scene loads at once.
    if (loading && loading->gameObject()->activeInHierarchy())
        loading->StartLevel(sceneToLoad);
    else
        engine::SceneManager::LoadScene(sceneToLoad);
}

}  // namespace game
