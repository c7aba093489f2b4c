/*
 * Supplies the Android steps of the start-up chain: the sign-in by device id and the link of a
 * game-services account. LinkIdentity makes its calls in a row, each started by the answer to the
 * one before: authentication, server auth code, link. When game services are unavailable or
 * authentication does not succeed, it raises success without a link, so the player goes on with
 * the device sign-in.
 */
#include "game/signin/AndroidInitializer.h"

#include "engine/core/Guard.h"
#include "game/signin/SignInSteps.h"
#include "services/Services.h"
#include "services/platform/GameServicesSignIn.h"

namespace game {

void AndroidInitializer::Awake() {
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) SetEnabled(false);
}

void AndroidInitializer::SignInDevice(bool createAccount, services::OnDone<const services::LoginResult&> ok,
                                      services::OnError fail) {
    signin::Backend().SignInWithAndroidDevice(signin::DeviceId(), createAccount, std::move(ok),
                                              std::move(fail));
}

void AndroidInitializer::LinkIdentity() {
    auto* games = services::Services::Get().gameServices;
    if (!games || !games->available()) {
        RaiseSuccess();
        return;
    }
    games->Authenticate(engine::Guard(this, [this, games](services::SignInStatus status) {
        if (status != services::SignInStatus::Success) {
            RaiseSuccess();
            return;
        }
        games->RequestServerSideAccess(true, engine::Guard(this, [this](const std::string& code) {
                                           authCode = code;
                                           // The step holds its own copy of the code, so repeating
                                           // it sends the same one whatever authCode holds by
                                           // then.
                                           Link([code](services::OnDone<> ok, services::OnError fail) {
                                               signin::Backend().LinkPlayGamesAccount(
                                                   code, true, std::move(ok), std::move(fail));
                                           });
                                       }));
    }));
}

}  // namespace game
