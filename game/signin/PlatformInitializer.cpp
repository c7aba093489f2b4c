/*
 * Drives the platform sign-in as a chain of callbacks. LogIn picks the silent path or the link,
 * failures are repeated through back-offs, and successful ends pass through RaiseSuccess, which
 * looks for a session before raising SuccessLogIn. The attempt counters are members, so they carry
 * over between the repeated calls.
 */
#include "game/signin/PlatformInitializer.h"

#include "engine/core/Guard.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "game/core/PrefsKeys.h"
#include "game/signin/SignInSteps.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {

void PlatformInitializer::LogIn() {
    if (engine::Application::platform() != platform()) return;
    if (prefs::Get(prefs::kLoggedIn) == 1)
        SilentSignIn();
    else
        LinkIdentity();
}

void PlatformInitializer::SilentSignIn() {
    if (signin::Backend().IsSignedIn()) {
        RaiseSuccess();
        return;
    }
    if (normalLoginRetrys >= kSilentAttempts) {
        // The back end no longer knows this device: treat it as not linked from now on.
        prefs::Set(prefs::kLoggedIn, 0);
        engine::PlayerPrefs::Save();
        LinkIdentity();
        return;
    }
    // Counted before the request: three failures take it from 0 to 3, and the next entry clears
    // the flag and links instead.
    ++normalLoginRetrys;
    SignInDevice(false, engine::Guard(this, [this](const services::LoginResult&) { RaiseSuccess(); }),
                 engine::Guard(this, [this](const services::Error&) {
                     silentBackoff_.Retry(engine::Guard(this, [this] { SilentSignIn(); }));
                 }));
}

void PlatformInitializer::Link(LinkCall call) {
    call(engine::Guard(this,
                       [this] {
                           linkBackoff_.Reset();
                           if (auto* analytics = services::Services::Get().analytics)
                               analytics->LogEvent("CloudLinked");
                           signin::MarkLinked();
                           RaiseSuccess();
                       }),
         engine::Guard(this, [this, call](const services::Error& error) {
             if (error.code == services::ErrorCode::InvalidCredential) {
                 engine::Log::Warning("Platform credential refused: " + error.ToString());
                 // Refusals one to three ask for a fresh credential; the fourth goes on without
                 // the link.
                 if (++freshCredentials_ > kFreshCredentials) {
                     RaiseSuccess();
                     return;
                 }
                 LinkIdentity();
                 return;
             }
             if (error.code == services::ErrorCode::NotSignedIn) {
                 engine::Log::Warning("Platform link needs a session: " + error.ToString());
                 ReopenSession([this, call] { Link(call); });
                 return;
             }
             // The call is captured by value because the repeat runs after this Link has returned.
             linkBackoff_.Retry(engine::Guard(this, [this, call] { Link(call); }));
         }));
}

void PlatformInitializer::RaiseSuccess() {
    if (signin::Backend().IsSignedIn()) {
        SuccessLogIn.Invoke();
        return;
    }
    // The continuation raises the event directly, since ReopenSession runs it only after a sign-in
    // has succeeded.
    ReopenSession([this] { SuccessLogIn.Invoke(); });
}

void PlatformInitializer::ReopenSession(std::function<void()> then) {
    if (reopenAttempts_ >= kSilentAttempts) {
        FailedLogIn.Invoke();
        return;
    }
    ++reopenAttempts_;
    SignInDevice(true,
                 engine::Guard(this,
                               [this, then](const services::LoginResult&) {
                                   // Cleared before the continuation runs: a repeated link may
                                   // lose its session again, and that reopening needs its full
                                   // number of attempts.
                                   reopenAttempts_ = 0;
                                   reopenBackoff_.Reset();
                                   then();
                               }),
                 engine::Guard(this, [this, then](const services::Error&) {
                     reopenBackoff_.Retry(engine::Guard(this, [this, then] { ReopenSession(then); }));
                 }));
}

}  // namespace game
