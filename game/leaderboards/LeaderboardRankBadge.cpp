/*
 * Compares the row's rank text with the last one painted and recolours badge and text only on a
 * change. painted_ forces the first pass, because an empty rank text would otherwise equal the
 * initial shown_ and never be painted.
 */
#include "game/leaderboards/LeaderboardRankBadge.h"

#include "engine/core/LayoutLink.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void LeaderboardRankBadge::LateUpdate() {
    ERR_FAIL_NULL(positionText);
    ERR_FAIL_NULL(badge);
    if (painted_ && positionText->text() == shown_) return;
    shown_ = positionText->text();
    painted_ = true;
    const int podium = shown_ == "1" ? 0 : shown_ == "2" ? 1 : shown_ == "3" ? 2 : -1;
    badge->color = podium >= 0 ? podiumColors[static_cast<size_t>(podium)] : plainColor;
    positionText->color = podium >= 0 ? podiumTextColor : plainTextColor;
}

}  // namespace game
