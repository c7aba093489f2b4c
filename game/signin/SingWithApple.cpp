/*
 * Obtains Apple credentials and passes them to the identity provider. Sign-in, guest linking and
 * Reauthenticate first try QuickLogin and, if it fails, ask through LoginWithAppleId; they differ
 * in where the credential goes. SignInWithApple asks at once and only stores the user id. Each raw
 * nonce travels in its callback's capture while its hash goes out with the request. Awake must run
 * first, because the flows depend on the apple_ pointer it sets, and Update passes each frame on
 * to that service.
 */
#include "game/signin/SingWithApple.h"

#include "engine/core/Guard.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/crypto/Nonce.h"
#include "engine/log/Log.h"
#include "game/core/SceneChangerManager.h"
#include "game/signin/LogInAsGuest.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"
#include "services/platform/AppleSignIn.h"

namespace game {

namespace {

// Both halves of one nonce, kept together because the provider must get the raw value whose hash
// went to Apple.
struct NoncePair {
    std::string raw;
    std::string hashed;
};

NoncePair FreshNonce() {
    NoncePair pair;
    pair.raw = engine::Nonce::GenerateRawNonce();
    pair.hashed = engine::Nonce::GenerateHashedNonce(pair.raw);
    return pair;
}

// Copies the token and the authorization code and adds the raw nonce. The nonce has to come from
// the same attempt as the credential, since the token carries the hash sent with that request.
services::AppleIdCredential ProviderCredential(const services::AppleCredential& credential,
                                               const std::string& rawNonce) {
    services::AppleIdCredential c;
    c.identityToken.assign(credential.identityToken.begin(), credential.identityToken.end());
    c.authorizationCode.assign(credential.authorizationCode.begin(), credential.authorizationCode.end());
    c.rawNonce = rawNonce;
    return c;
}

// A locally made answer for cases where the provider is not asked, so that Reauthenticate can
// report them through the same callback type.
services::IdentityResult Cancelled() {
    services::IdentityResult result;
    result.outcome = services::IdentityOutcome::Cancelled;
    return result;
}

}  // namespace

void SingWithApple::Awake() {
    apple_ = services::Services::Get().appleSignIn;
}

void SingWithApple::Update() {
    if (apple_) apple_->Update();
}

void SingWithApple::FallBackToGuest() {
    if (guest) guest->PlayAsGuest();
}

// A missing Apple service and a refusal of the second request both lead to the guest. A failure at
// the identity provider does not: SignInToProvider only logs it.
void SingWithApple::LogInWithApple() {
    if (!apple_) return FallBackToGuest();
    const NoncePair quick = FreshNonce();
    apple_->QuickLogin(
        quick.hashed, "",
        engine::Guard(this,
                      [this, raw = quick.raw](const services::AppleCredential& credential) {
                          SignInToProvider(credential, raw);
                      }),
        engine::Guard(this, [this](const services::AppleSignInError&) {
            // The second request gets its own pair. Its callback captures this raw nonce, not the
            // quick one, so credential and nonce stay matched.
            const NoncePair asked = FreshNonce();
            apple_->LoginWithAppleId(
                services::AppleLoginOptions{true, true}, asked.hashed, "",
                engine::Guard(this, [this, raw = asked.raw](
                                        const services::AppleCredential& c) { SignInToProvider(c, raw); }),
                engine::Guard(this, [this](const services::AppleSignInError& error) {
                    engine::Log::Info("Sign in with Apple refused (" + error.description +
                                      "): playing as a guest");
                    FallBackToGuest();
                }));
        }));
}

void SingWithApple::SignInToProvider(const services::AppleCredential& credential,
                                     const std::string& rawNonce) {
    // Any other kind of credential ends the flow here, without a guest fallback.
    if (credential.kind != services::AppleCredential::Kind::AppleId) return;
    auto* auth = services::Services::Get().identityProvider;
    if (!auth) return;
    auth->SignInWithAppleCredential(
        ProviderCredential(credential, rawNonce),
        engine::Guard(this, [this](const services::IdentityResult& result) {
            switch (result.outcome) {
                case services::IdentityOutcome::Cancelled:
                    engine::Log::Error("SignInWithAppleCredential was cancelled.");
                    return;
                case services::IdentityOutcome::Failed:
                    engine::Log::Error("SignInWithAppleCredential encountered an error: " +
                                       result.error.ToString());
                    return;
                case services::IdentityOutcome::Succeeded:
                    break;
            }
            // Looked up again because the answer may come after the outer call has returned. With
            // no user the logged id is just empty.
            auto* provider = services::Services::Get().identityProvider;
            const std::string uid =
                provider && provider->SignedInUser() ? provider->SignedInUser()->userId : "";
            engine::Log::Info("User signed in with Apple successfully: " + uid);
            // Without a scene manager or a scene name the sign-in still stands; only the
            // transition is left out.
            if (sceneMan && !sceneName.empty()) sceneMan->LoadWhenCompleted(sceneName);
        }));
}

// Same two stages as LogInWithApple, but the credential is linked to the current user instead of
// signing in, and no failure leads to PlayAsGuest.
void SingWithApple::LogInWithAppleAsGuest() {
    if (!apple_) return;
    const NoncePair quick = FreshNonce();
    apple_->QuickLogin(
        quick.hashed, "",
        engine::Guard(this,
                      [this, raw = quick.raw](const services::AppleCredential& credential) {
                          LinkToGuest(credential, raw);
                      }),
        engine::Guard(this, [this](const services::AppleSignInError&) {
            const NoncePair asked = FreshNonce();
            // A refusal here leaves the player the guest they are; nothing to tell.
            apple_->LoginWithAppleId(
                services::AppleLoginOptions{true, true}, asked.hashed, "",
                engine::Guard(this, [this, raw = asked.raw](
                                        const services::AppleCredential& c) { LinkToGuest(c, raw); }),
                [](const services::AppleSignInError&) {});
        }));
}

void SingWithApple::LinkToGuest(const services::AppleCredential& credential, const std::string& rawNonce) {
    if (credential.kind != services::AppleCredential::Kind::AppleId) return;
    auto* auth = services::Services::Get().identityProvider;
    if (!auth) return;
    // The callback uses nothing of this component, so it is passed without a Guard. Success needs
    // no step here.
    auth->LinkCredential(
        ProviderCredential(credential, rawNonce), [](const services::IdentityResult& result) {
            if (result.outcome == services::IdentityOutcome::Cancelled)
                engine::Log::Error("LinkCredential (Apple) was cancelled.");
            else if (result.outcome == services::IdentityOutcome::Failed)
                engine::Log::Error("LinkCredential (Apple) encountered an error: " + result.error.ToString());
        });
}

// Cancelled covers a missing service, another kind of credential and a refusal by Apple; an answer
// from the provider reaches the caller unchanged.
void SingWithApple::Reauthenticate(std::function<void(const services::IdentityResult&)> done) {
    // This answer comes before Reauthenticate returns, so the caller must have its state ready
    // before calling.
    if (!apple_ || !services::Services::Get().identityProvider) return done(Cancelled());
    // Shared by both stages. It holds its own copy of the callback, because the Apple requests may
    // answer after this function has returned.
    auto toProvider = [done](const services::AppleCredential& credential, const std::string& rawNonce) {
        auto* auth = services::Services::Get().identityProvider;
        if (credential.kind != services::AppleCredential::Kind::AppleId || !auth) return done(Cancelled());
        auth->SignInWithAppleCredential(ProviderCredential(credential, rawNonce), done);
    };
    const NoncePair quick = FreshNonce();
    apple_->QuickLogin(
        quick.hashed, "",
        engine::Guard(
            this, [toProvider, raw = quick.raw](const services::AppleCredential& c) { toProvider(c, raw); }),
        engine::Guard(this, [this, toProvider, done](const services::AppleSignInError&) {
            const NoncePair asked = FreshNonce();
            apple_->LoginWithAppleId(
                services::AppleLoginOptions{true, true}, asked.hashed, "",
                engine::Guard(this, [toProvider, raw = asked.raw](
                                        const services::AppleCredential& c) { toProvider(c, raw); }),
                engine::Guard(this, [done](const services::AppleSignInError&) { done(Cancelled()); }));
        }));
}

void SingWithApple::SignInWithApple() {
    if (!apple_) return;
    // Both nonce arguments stay empty because this credential is not handed to the identity
    // provider.
    apple_->LoginWithAppleId(
        services::AppleLoginOptions{true, true}, "", "",
        engine::Guard(this,
                      [this](const services::AppleCredential& credential) {
                          // With no preferences key configured, the user id is not stored.
                          if (credential.kind != services::AppleCredential::Kind::AppleId ||
                              AppleUserIdKey.empty())
                              return;
                          engine::PlayerPrefs::SetString(AppleUserIdKey, credential.user);
                          engine::PlayerPrefs::Save();
                      }),
        [](const services::AppleSignInError&) {});
}

}  // namespace game
