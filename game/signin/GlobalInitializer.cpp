/*
 * Picks one sign-in path from the platform and the stored login flag, then runs it as a chain of
 * asynchronous calls in which each success callback starts the next step. The first logins on
 * Android and iOS meet in FirstLoginCompletion, which goes to LinkDevice either directly or by way
 * of the name prompt and SetName. Silent and custom-id sign-ins skip the link. Paths that succeed
 * end in RaiseSuccess, which fires once, and reported failures end in GoToMainMenu, either
 * directly or through Fail.
 */
#include "game/signin/GlobalInitializer.h"

#include "game/signin/DisplayNameEntry.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneChangerManager.h"
#include "game/signin/DisplayNameEntry.h"
#include "game/signin/SignInSteps.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"
#include "services/backend/GameBackend.h"
#include "services/platform/AppleSignIn.h"
#include "services/platform/GameServicesSignIn.h"

namespace game {

using engine::Application;
using engine::RuntimePlatform;

using signin::Backend;
using signin::DeviceId;

void GlobalInitializer::Start() {
    const RuntimePlatform platform = Application::platform();
    // Set before the switch because IosFirstLogin reads it. On other platforms it stays null,
    // which turns Update into a no-op.
    if (platform == RuntimePlatform::IPhonePlayer) apple_ = services::Services::Get().appleSignIn;
    // Any stored value other than 1 counts as a first login. The default branch below ignores the
    // flag, so custom-id platforms take the same path on every start.
    const bool loggedIn = prefs::Get(prefs::kLoggedIn) == 1;
    switch (platform) {
        case RuntimePlatform::Android:
            loggedIn ? SilentAndroid() : AndroidFirstLogin();
            break;
        case RuntimePlatform::IPhonePlayer:
            loggedIn ? SilentIos() : IosFirstLogin();
            break;
        default:
            CustomIdSignIn();
            break;
    }
}

// The Apple callbacks that IosFirstLogin waits for depend on this per-frame call, so the component
// has to keep updating while a login is pending.
void GlobalInitializer::Update() {
    if (apple_) apple_->Update();
}

// Passes false where the first logins pass true, so a device the back end does not know is not
// given a new account. A failure goes to the menu directly and skips the error log of Fail.
void GlobalInitializer::SilentAndroid() {
    Backend().SignInWithAndroidDevice(
        DeviceId(), false, engine::Guard(this, [this](const services::LoginResult&) { RaiseSuccess(); }),
        engine::Guard(this, [this](const services::Error&) { GoToMainMenu(); }));
}

void GlobalInitializer::SilentIos() {
    Backend().SignInWithIosDevice(
        DeviceId(), false, engine::Guard(this, [this](const services::LoginResult&) { RaiseSuccess(); }),
        engine::Guard(this, [this](const services::Error&) { GoToMainMenu(); }));
}

void GlobalInitializer::AndroidFirstLogin() {
    auto* games = services::Services::Get().gameServices;
    if (!games) {
        GoToMainMenu();
        engine::Log::Info("TEST:no game services");
        return;
    }
    // Two steps are needed before the back end is involved: the player authenticates with the game
    // service, then that service issues a code which the back end takes as proof of identity. A
    // player who does not authenticate goes to the menu with an info line, while a back-end
    // failure counts as an error through Fail.
    games->Authenticate(engine::Guard(this, [this, games](services::SignInStatus status) {
        if (status != services::SignInStatus::Success) {
            GoToMainMenu();
            engine::Log::Info(std::string("TEST:") + services::ToString(status));
            return;
        }
        games->RequestServerSideAccess(
            true, engine::Guard(this, [this](const std::string& code) {
                Backend().SignInWithPlayGames(
                    code, true,
                    engine::Guard(this, [this](const services::LoginResult&) { FirstLoginCompletion(); }),
                    engine::Guard(this, [this](const services::Error&) { Fail(); }));
            }));
    }));
}

// Tries three ways in order, each started by the error of the one before: the quick login, the
// full Apple login, and last the plain device sign-in. On a device where the player declines both
// Apple requests, the third still opens a session and joins the same completion step.
void GlobalInitializer::IosFirstLogin() {
    if (!apple_) {
        Fail();
        return;
    }
    const std::string hashed = signin::FreshHashedNonce();
    apple_->QuickLogin(
        hashed, "",
        engine::Guard(this,
                      [this](const services::AppleCredential& credential) {
                          if (credential.kind == services::AppleCredential::Kind::AppleId)
                              AppleTokenSignIn(credential);
                      }),
        engine::Guard(this, [this](const services::AppleSignInError&) {
            // The second Apple request gets its own nonce instead of reusing the one already spent
            // on the quick login.
            const std::string hashedAgain = signin::FreshHashedNonce();
            apple_->LoginWithAppleId(
                services::AppleLoginOptions{true, true}, hashedAgain, "",
                engine::Guard(this,
                              [this](const services::AppleCredential& credential) {
                                  if (credential.kind == services::AppleCredential::Kind::AppleId)
                                      AppleTokenSignIn(credential);
                              }),
                engine::Guard(this, [this](const services::AppleSignInError&) {
                    // Passes true, unlike SilentIos, because on a first start the device may have
                    // no account yet.
                    Backend().SignInWithIosDevice(
                        DeviceId(), true,
                        engine::Guard(this, [this](const services::LoginResult&) { FirstLoginCompletion(); }),
                        engine::Guard(this, [this](const services::Error&) { Fail(); }));
                }));
        }));
}

void GlobalInitializer::AppleTokenSignIn(const services::AppleCredential& credential) {
    const std::string token = signin::AppleToken(credential);
    if (token.empty()) return;
    Backend().SignInWithAppleToken(
        token, true, engine::Guard(this, [this](const services::LoginResult&) { FirstLoginCompletion(); }),
        engine::Guard(this, [this](const services::Error&) { Fail(); }));
}

// The account info is fetched only to decide on the prompt. An account named "Ana" goes straight
// to RaiseSuccess and one with an empty name gets the prompt. When the fetch itself fails the
// session is already open, so the name check is skipped and the sign-in still succeeds.
void GlobalInitializer::CustomIdSignIn() {
    Backend().SignInWithCustomId(
        DeviceId(), true,
        engine::Guard(this,
                      [this](const services::LoginResult&) {
                          Backend().FetchAccountInfo(
                              engine::Guard(this,
                                            [this](const std::optional<services::AccountInfo>& info) {
                                                if (!info || info->TitleDisplayName.empty())
                                                    ShowNamePrompt();
                                                else
                                                    RaiseSuccess();
                                            }),
                              engine::Guard(this, [this](const services::Error&) { RaiseSuccess(); }));
                      }),
        engine::Guard(this, [this](const services::Error&) { Fail(); }));
}

void GlobalInitializer::FirstLoginCompletion() {
    if (auto* analytics = services::Services::Get().analytics) analytics->LogEvent("CloudLinked");
    Backend().FetchAccountInfo(engine::Guard(this,
                                             [this](const std::optional<services::AccountInfo>& info) {
                                                 // Missing account info is treated like an empty
                                                 // name, so the prompt opens in both cases. A failed
                                                 // fetch is different: it skips the prompt and goes
                                                 // on to the link.
                                                 if (!info || info->TitleDisplayName.empty())
                                                     ShowNamePrompt();
                                                 else
                                                     LinkDevice();
                                             }),
                               engine::Guard(this, [this](const services::Error&) { LinkDevice(); }));
}

// Reached only on iOS and Android, from FirstLoginCompletion or from SetName, which is why the
// else branch can assume Android. A failed link ends in Fail even though the session is open.
void GlobalInitializer::LinkDevice() {
    auto linked = engine::Guard(this, [this] {
        // Comes before RaiseSuccess so that the link is already marked when the SuccessLogIn
        // listeners run.
        signin::MarkLinked();
        RaiseSuccess();
    });
    auto failed = engine::Guard(this, [this](const services::Error&) { Fail(); });
    if (Application::platform() == RuntimePlatform::IPhonePlayer)
        Backend().LinkIosDevice(DeviceId(), linked, failed);
    else
        Backend().LinkAndroidDevice(DeviceId(), linked, failed);
}

void GlobalInitializer::ShowNamePrompt() {
    if (insertNameWindows) insertNameWindows->SetActive(true);
    // The prompt is shared with the display-name gate: binding replaces whatever it bound.
    if (buttonAccept) {
        // Clearing first also keeps a second showing from binding SetName twice, which would send
        // the name twice for one click.
        buttonAccept->onClick.RemoveAllListeners();
        buttonAccept->onClick.AddListener<&GlobalInitializer::SetName>(this);
    }
}

// Runs once per click and may run many times, since a rejected name leaves the prompt open. An
// empty field shows kEmpty and sends nothing; "Ana" gives an empty problem text, which hides any
// earlier message before the request goes out.
void GlobalInitializer::SetName() {
    if (!insertName) return;
    const std::string problem = DisplayNameEntry::Problem(insertName->text());
    DisplayNameEntry::Show(nameError, problem);
    if (!problem.empty()) return;
    Backend().SetDisplayName(insertName->text(),
                             engine::Guard(this,
                                           [this] {
                                               // The window closes only after the back end has
                                               // taken the name, so a refused one can be edited in
                                               // place.
                                               if (insertNameWindows) insertNameWindows->SetActive(false);
                                               const RuntimePlatform platform = Application::platform();
                                               // Resumes the path that opened the prompt: on a
                                               // phone the device link is still to be done, while a
                                               // custom-id sign-in has nothing left but to report
                                               // success.
                                               if (platform == RuntimePlatform::IPhonePlayer ||
                                                   platform == RuntimePlatform::Android)
                                                   LinkDevice();
                                               else
                                                   RaiseSuccess();
                                           }),
                             engine::Guard(this, [this](const services::Error& error) {
                                 // A refused name is the player's to change, not a lost connection.
                                 if (DisplayNameEntry::IsRefusal(error))
                                     DisplayNameEntry::Show(nameError, DisplayNameEntry::kInvalid);
                                 else
                                     Fail();
                             }));
}

// The flag is set before the listeners run, so a listener that leads back here finds it set and
// cannot raise the event again.
void GlobalInitializer::RaiseSuccess() {
    if (succeeded_) return;
    succeeded_ = true;
    SuccessLogIn.Invoke();
}

void GlobalInitializer::Fail() {
    GoToMainMenu();
    engine::Log::Error("Login failed");
}

// Uses the scene changer when one is assigned and otherwise loads the scene directly, so the
// fallback works without sceneMan.
void GlobalInitializer::GoToMainMenu() {
    if (sceneMan)
        sceneMan->ChangeScene("MainMenu");
    else
        engine::SceneManager::LoadScene("MainMenu");
}

}  // namespace game
