/*
 * Maps back-end entries, or a bare profile, onto row components without keeping any state. Reset
 * puts rows into the loading look, and the fill methods later replace it through SetSlot, which
 * also shows the row again. Null slots are skipped throughout.
 */
#include "game/leaderboards/LeaderboardRows.h"

#include "engine/core/GameObject.h"
#include "game/leaderboards/LeaderboardSlot.h"

namespace game {

void LeaderboardRows::Fill(LeaderboardSlot* slot, const services::LeaderboardEntry& entry) {
    if (slot)
        slot->SetSlot(entry.DisplayName, std::to_string(entry.StatValue), Rank(entry.Position),
                      entry.AvatarUrl);
}

void LeaderboardRows::FillPage(const std::vector<LeaderboardSlot*>& slots,
                               const std::vector<services::LeaderboardEntry>& entries) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        // With 10 slots and 3 entries, slots 0 to 2 are filled and 3 to 9 are hidden.
        if (i < entries.size())
            Fill(slots[i], entries[i]);
        else
            slots[i]->gameObject()->SetActive(false);
    }
}

void LeaderboardRows::FillWithoutEntry(LeaderboardSlot* slot, const services::PlayerProfile& profile) {
    if (slot) slot->SetSlot(profile.DisplayName, kNoScore, kNoRank, profile.AvatarUrl);
}

void LeaderboardRows::Reset(const std::vector<LeaderboardSlot*>& slots) {
    for (auto* slot : slots) {
        if (!slot) continue;
        slot->ResetSlot();
        // A short page may have hidden this row, and its loading indicator could not be seen until
        // it is active again.
        slot->gameObject()->SetActive(true);
    }
}

}  // namespace game
