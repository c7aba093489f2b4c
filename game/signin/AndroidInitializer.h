#pragma once
// The Android variant of the alternative start-up chain: links the platform game-services account
// (see PlatformInitializer for the shared flow). Switches itself off when created on iOS.
#include <string>

#include "game/signin/PlatformInitializer.h"

namespace game {

class AndroidInitializer : public PlatformInitializer {
  public:
    // The last server auth code received; a failed link is repeated with it.
    std::string authCode;

    void Awake() override;

  protected:
    [[nodiscard]] engine::RuntimePlatform platform() const override {
        return engine::RuntimePlatform::Android;
    }
    void SignInDevice(bool createAccount, services::OnDone<const services::LoginResult&> ok,
                      services::OnError fail) override;
    void LinkIdentity() override;
};

}  // namespace game
