#pragma once
// The shared half of the platform variants of the alternative start-up chain (AndroidInitializer,
// IosInitializer), run after the guest sign-in. LogIn() on the variant's own platform: a device the
// back end knows ("Logged In" is 1) reuses the open session or signs in silently with its id, up to
// three attempts through the bounded back-off, after which "Logged In" drops to 0; a device not
// known links the platform identity to the signed-in account with forced linking. A link failure
// is repeated with the same credential through the unbounded back-off, except two that no repeat
// can cure: a refused credential (a spent or expired code: a link whose reply was lost spent it)
// asks the platform for a fresh one, up to three times, and then goes on as a guest with the
// session kept; a lost session (or LogIn with none) is opened again with the device id, up to three
// attempts, and the link repeated; when no session can be opened the chain ends in FailedLogIn,
// never in a SuccessLogIn without a session. Every platform-side refusal ends in SuccessLogIn as
// well, so the player goes on as a guest.
#include <functional>
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"
#include "services/backend/GameBackend.h"

namespace game {

class PlatformInitializer : public engine::Component {
  public:
    static constexpr int kSilentAttempts = 3;
    static constexpr int kFreshCredentials = 3;

    int normalLoginRetrys = 0;
    engine::ActionList<> SuccessLogIn;
    engine::ActionList<> FailedLogIn;

    // Meant to be bound to a notification or a control; does nothing off the variant's platform.
    void LogIn();

  protected:
    using LinkCall = std::function<void(services::OnDone<> ok, services::OnError fail)>;

    [[nodiscard]] virtual engine::RuntimePlatform platform() const = 0;
    virtual void SignInDevice(bool createAccount, services::OnDone<const services::LoginResult&> ok,
                              services::OnError fail) = 0;
    // Attaches the platform identity; ends in Link(...) or in RaiseSuccess().
    virtual void LinkIdentity() = 0;

    // Runs the forced link until it succeeds: "CloudLinked", "Logged In" = 1, SuccessLogIn.
    void Link(LinkCall call);
    // SuccessLogIn, once there is a session to go on with (opened first when there is none).
    void RaiseSuccess();

  private:
    void SilentSignIn();
    // Opens a session with the device id (creating the account, as the guest sign-in does), up to
    // three attempts, then runs `then`; FailedLogIn when none opens.
    void ReopenSession(std::function<void()> then);

    int freshCredentials_ = 0;
    int reopenAttempts_ = 0;
    engine::Backoff silentBackoff_{engine::Backoff::kBounded};
    engine::Backoff reopenBackoff_{engine::Backoff::kBounded};
    engine::Backoff linkBackoff_{engine::Backoff::kUnbounded};
};

}  // namespace game
