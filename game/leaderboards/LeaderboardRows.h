#pragma once
// How both boards turn back-end entries into rows: the rank shown is the 0-based position plus one,
// the score is the statistic value in decimal digits, and a page fills its rows in order and hides
// the rows it has no entry for.
#include <string>
#include <vector>

#include "services/backend/BackendRecords.h"

namespace game {

class LeaderboardSlot;

class LeaderboardRows {
  public:
    // The score shown and the rank shown of a player without an entry.
    static constexpr const char* kNoScore = "0";
    static constexpr const char* kNoRank = "-";

    [[nodiscard]] static std::string Rank(int position) {
        return std::to_string(static_cast<long long>(position) + 1);
    }
    static void Fill(LeaderboardSlot* slot, const services::LeaderboardEntry& entry);
    // Fills slot i from entry i (entries beyond the slots are ignored) and hides the slots from the
    // entry count on.
    static void FillPage(const std::vector<LeaderboardSlot*>& slots,
                         const std::vector<services::LeaderboardEntry>& entries);
    // The own row of a player who has no entry: the profile's name and icon, "0" and "-".
    static void FillWithoutEntry(LeaderboardSlot* slot, const services::PlayerProfile& profile);
    // Loading state: every row shown again with its loading indicator.
    static void Reset(const std::vector<LeaderboardSlot*>& slots);
};

}  // namespace game
