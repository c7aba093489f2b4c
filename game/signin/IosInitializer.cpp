/*
 * Supplies the Apple-specific steps of the shared flow. LinkIdentity tries the quick login, falls
 * back to Interactive on an error, and both pass an Apple ID credential to LinkToken. When no
 * credential or token can be had, the steps end in RaiseSuccess, so linking is optional for the
 * sign-in.
 */
#include "game/signin/IosInitializer.h"

#include "engine/core/Guard.h"
#include "game/signin/SignInSteps.h"
#include "services/Services.h"
#include "services/platform/AppleSignIn.h"

namespace game {

// The pointer stays null off iOS or without the service, and the component is then disabled.
void IosInitializer::Awake() {
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
        apple_ = services::Services::Get().appleSignIn;
    if (!apple_) SetEnabled(false);
}

void IosInitializer::Update() {
    if (apple_) apple_->Update();
}

void IosInitializer::SignInDevice(bool createAccount, services::OnDone<const services::LoginResult&> ok,
                                  services::OnError fail) {
    signin::Backend().SignInWithIosDevice(signin::DeviceId(), createAccount, std::move(ok), std::move(fail));
}

void IosInitializer::LinkIdentity() {
    const std::string hashed = signin::FreshHashedNonce();
    if (!apple_) {
        RaiseSuccess();
        return;
    }
    apple_->QuickLogin(hashed, "",
                       engine::Guard(this,
                                     [this](const services::AppleCredential& credential) {
                                         if (credential.kind == services::AppleCredential::Kind::AppleId)
                                             LinkToken(credential);
                                     }),
                       engine::Guard(this, [this](const services::AppleSignInError&) { Interactive(); }));
}

// The last Apple attempt: an error here, such as the player cancelling, gives up the link and
// still reports success.
void IosInitializer::Interactive() {
    const std::string hashed = signin::FreshHashedNonce();
    if (!apple_) {
        RaiseSuccess();
        return;
    }
    apple_->LoginWithAppleId(
        services::AppleLoginOptions{true, true}, hashed, "",
        engine::Guard(this,
                      [this](const services::AppleCredential& credential) {
                          if (credential.kind == services::AppleCredential::Kind::AppleId)
                              LinkToken(credential);
                      }),
        engine::Guard(this, [this](const services::AppleSignInError&) { RaiseSuccess(); }));
}

void IosInitializer::LinkToken(const services::AppleCredential& credential) {
    const std::string token = signin::AppleToken(credential);
    // Without a token there is nothing to send, so the chain goes on unlinked.
    if (token.empty()) {
        RaiseSuccess();
        return;
    }
    // Link gets the request as a callable and supplies the callbacks itself. The token is captured
    // by value because the request may run after this function has returned.
    Link([token](services::OnDone<> ok, services::OnError fail) {
        signin::Backend().LinkAppleAccount(token, true, std::move(ok), std::move(fail));
    });
}

}  // namespace game
