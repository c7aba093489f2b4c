#pragma once
// Statistic values per player and version (season), inside the caller's transaction, with the
// in-memory ranking brought up to date once the transaction has committed: each write appends the
// index change to `afterCommit`, which the caller runs after Commit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/game/economy/Ranking.h"
#include "server/store/Store.h"

namespace server {

using AfterCommit = std::vector<std::function<void()>>;

class Statistics {
  public:
    // Values are shown as 32-bit integers: sums stop there.
    static constexpr int64_t kMaxValue = 2'147'483'647;

    explicit Statistics(Ranking& index) : index_(index) {}

    // The statistic's current version; a statistic written for the first time starts at version 0.
    [[nodiscard]] int CurrentVersion(Transaction& tx, const std::string& statistic, int64_t nowMs);
    // Adds `delta` (at least 0) to the player's value in the current version; answers the new value.
    int64_t Add(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t delta, int64_t nowMs,
                AfterCommit& afterCommit);
    // Puts the player on the current version with 0 unless it is there already.
    void Enrol(Transaction& tx, int64_t playerId, const std::string& statistic, int64_t nowMs,
               AfterCommit& afterCommit);
    // [{"StatisticName", "Value", "Version"}] of the current versions.
    [[nodiscard]] static nlohmann::json OfPlayer(Transaction& tx, int64_t playerId);
    // Takes the player off every ranking once the erasing transaction commits.
    void ErasePlayer(Transaction& tx, int64_t playerId, AfterCommit& afterCommit);
    // A reach order larger than every one handed out before, in any process of the store.
    [[nodiscard]] int64_t NextSeq(Transaction& tx);

    [[nodiscard]] Ranking& index() { return index_; }

  private:
    void Write(Transaction& tx, int64_t playerId, const std::string& statistic, int version, int64_t value,
               int64_t nowMs, AfterCommit& afterCommit);

    Ranking& index_;
};

}  // namespace server
