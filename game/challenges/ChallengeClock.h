#pragma once
// The challenge clock, the reference of every challenge cooldown: the back end's UTC time minus
// exactly 3 hours, read as UTC when counted in Unix seconds. A failed fetch is asked again with the
// shared back-off (the first repeat at once), without limit. The fetch belongs to no component, so a
// cooldown stored while the player leaves for the quiz still reaches the back end.
#include <functional>

#include "engine/core/DateTime.h"

namespace game {

class ChallengeClock {
  public:
    static constexpr double kShiftHours = -3;

    // Calls onTime once, with the shifted time, when a fetch succeeds; nothing without a back end.
    static void Fetch(std::function<void(const engine::DateTime&)> onTime);
    // Whole seconds from 1970-01-01 00:00:00 to `date` taken as UTC, rounded down.
    [[nodiscard]] static double ConvertToUnixTimestamp(const engine::DateTime& date);
};

}  // namespace game
