#pragma once
// Sends the claim of a prize: the winner report to the account API (the player's back-end id and the
// challenge's date, with the access token), then "ClaimReward" at the game back end. A failed report
// is followed by one token refresh and one repeat; a second failure shows `failSendInfo` and the
// logged-out state. "ClaimReward" errors repeat, up to kClaimAttempts in all.
//
// A claim once started is not started again for the same item instance, and its one refresh belongs
// to that claim: a second prize claimed in the same visit gets its own report and its own refresh.
#include <set>
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"
#include "services/backend/BackendRecords.h"

namespace engine {
class GameObject;
}

namespace game {

class ClaimPriceEndPoint : public engine::Component {
  public:
    static constexpr int kClaimAttempts = 5;

    bool retry = false;
    std::string fecha;
    std::string instanceID;
    engine::GameObject* failSendInfo = nullptr;
    engine::ActionList<> sendInfoSuccess;

    void LoadEmail(const services::ItemInstance& item, const std::string& instanceID);
    void ClaimPrice(const std::string& instanceID);
    void RefreshToken(const std::string& refreshToken);
    void Claimed(const std::string& itemid, int attempt = 1);

    [[nodiscard]] bool claimed(const std::string& instance) const { return claimed_.contains(instance); }
    // The first day-first date of the name as "yyyy-MM-dd", or the whole name (see LoadEmail).
    [[nodiscard]] static std::string DateFromName(const std::string& challengeName);

  private:
    void ShowFailure();
    std::set<std::string> claimed_;
    engine::Backoff claimBackoff_{engine::Backoff::kBounded};
};

}  // namespace game
