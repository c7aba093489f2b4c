#pragma once
// Sign in with Apple at the identity provider: a sign-in (silent first, then asking the player,
// then a guest when the player refuses), the linking of an Apple identity to the signed-in guest
// (the user id, and with it the save, kept), and a request that only stores the Apple user id.
// Every request that leads to a credential carries a fresh nonce pair: Apple gets the SHA-256 of
// the raw nonce, the identity provider the raw nonce.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace services {
class AppleSignIn;
struct AppleCredential;
struct IdentityResult;
}  // namespace services

namespace game {

class LogInAsGuest;
class SceneChangerManager;

class SingWithApple : public engine::Component {
  public:
    std::string AppleUserIdKey;  // configuration: the preferences key of the Apple user id
    std::string userId;          // configuration: an Apple user whose credential state can be asked
    LogInAsGuest* guest = nullptr;
    SceneChangerManager* sceneMan = nullptr;
    // The scene the loading transition goes to after a sign-in; empty: none, where a sign-in gate
    // moves the player on by itself once it sees the user.
    std::string sceneName;

    void Awake() override;
    void Update() override;

    void LogInWithApple();
    void LogInWithAppleAsGuest();
    void SignInWithApple();
    // Signs the Apple user in again (silently first, then asking), for the changes that need a
    // recent sign-in; `done` gets the identity provider's answer, Cancelled when Apple refused.
    void Reauthenticate(std::function<void(const services::IdentityResult&)> done);

    [[nodiscard]] services::AppleSignIn* appleService() const { return apple_; }

  private:
    void SignInToProvider(const services::AppleCredential& credential, const std::string& rawNonce);
    void LinkToGuest(const services::AppleCredential& credential, const std::string& rawNonce);
    void FallBackToGuest();

    services::AppleSignIn* apple_ = nullptr;
};

}  // namespace game
