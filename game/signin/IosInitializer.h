#pragma once
// The iOS variant of the alternative start-up chain: links the Apple identity (see
// PlatformInitializer for the shared flow). Switches itself off where Sign in with Apple is not
// supported; otherwise it gives the Apple service its per-frame chance to deliver results.
#include "game/signin/PlatformInitializer.h"

namespace services {
class AppleSignIn;
struct AppleCredential;
}  // namespace services

namespace game {

class IosInitializer : public PlatformInitializer {
  public:
    void Awake() override;
    void Update() override;

    [[nodiscard]] services::AppleSignIn* appleService() const { return apple_; }

  protected:
    [[nodiscard]] engine::RuntimePlatform platform() const override {
        return engine::RuntimePlatform::IPhonePlayer;
    }
    void SignInDevice(bool createAccount, services::OnDone<const services::LoginResult&> ok,
                      services::OnError fail) override;
    void LinkIdentity() override;

  private:
    void Interactive();
    void LinkToken(const services::AppleCredential& credential);

    services::AppleSignIn* apple_ = nullptr;
};

}  // namespace game
