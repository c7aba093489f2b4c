#pragma once
// The guest sign-in: the first link of the alternative start-up chain. On its first frame it opens
// a back-end session with the device id (device sign-in on iOS and Android, custom id elsewhere),
// creating the account when needed, and retries through the bounded shared back-off. Ends in
// SuccessLogIn, or in FailedLogIn once `failed` passes 10: at most 11 attempts with a custom id
// and 12 with a device id (a device failure is counted after its repeat has been checked).
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace game {

class GuestInitializer : public engine::Component {
  public:
    static constexpr int kMaxFailed = 10;

    int failed = 0;
    engine::ActionList<> SuccessLogIn;
    engine::ActionList<> FailedLogIn;
    engine::ActionList<> continueAsGuest;

    void Start() override;

    // Meant for a button: raises continueAsGuest, except on iOS and Android (where the platform
    // chain decides).
    void ContinueAsGuest();

  private:
    // `seenFailed` is the count the bound is checked against (see the header comment).
    void Attempt(int seenFailed);
    void Failed();

    engine::Backoff backoff_{engine::Backoff::kBounded};
};

}  // namespace game
