#include "game/signin/PlatformInitializer.h"

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/core/PlayerPrefs.h"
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
    ++normalLoginRetrys;
    SignInDevice(engine::Guard(this, [this](const services::LoginResult&) { RaiseSuccess(); }),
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
             // Without a session (LogIn used without the guest sign-in before it) no repeat can
             // succeed: go on as a guest instead of repeating for ever.
             if (error.code == services::ErrorCode::NotSignedIn) {
                 engine::Log::Warning("Platform link needs a session: " + error.ToString());
                 RaiseSuccess();
                 return;
             }
             linkBackoff_.Retry(engine::Guard(this, [this, call] { Link(call); }));
         }));
}

}  // namespace game
