/*
 * Puts a rank, a board name and one of three medal sprites into a notification row, skipping
 * unassigned widgets. The medal methods share one image, so the last call decides which medal
 * shows.
 */
#include "game/leaderboards/LeaderboardNotificationSlot.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void LeaderboardNotificationSlot::SetPosition(const std::string& pos) {
    if (position) position->SetText(pos);
}

void LeaderboardNotificationSlot::SetChallengeName(const std::string& name) {
    if (challengeName) challengeName->SetText(name);
}

void LeaderboardNotificationSlot::GoldMedal() {
    if (medal) medal->sprite = goldMedal;
}

void LeaderboardNotificationSlot::SilverMedal() {
    if (medal) medal->sprite = silverMedal;
}

void LeaderboardNotificationSlot::BronceMedal() {
    if (medal) medal->sprite = bronceMedal;
}

}  // namespace game
