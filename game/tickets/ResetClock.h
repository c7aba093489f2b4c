#pragma once
// The calendar arithmetic of the ticket reset, on the device's local wall clock.
#include <string>

#include "engine/core/DateTime.h"

namespace game {

struct ResetTimeOfDay {
    int hora = 0;
    int min = 0;
    int seg = 0;
};

class ResetClock {
  public:
    // The reset moment of a read status: the status's UTC calendar date at the reset's time of day.
    [[nodiscard]] static engine::DateTime StatusMoment(engine::DateTime statusUtc, ResetTimeOfDay at);
    // Today at the time of day, moved forward to the reset's day of the week (0 = Sunday), today
    // included: the result may already be in the past when the day is today.
    [[nodiscard]] static engine::DateTime WeeklyMoment(engine::DateTime nowLocal, int dia, ResetTimeOfDay at);
    // The time to the next local midnight: "13h 55m", or "30m" under an hour.
    [[nodiscard]] static std::string UntilMidnight(engine::DateTime nowLocal);
    // The time to a local moment in the same forms, hours not wrapped at a day ("53h 10m"); "00m"
    // once it has passed.
    [[nodiscard]] static std::string Until(engine::DateTime nowLocal, engine::DateTime moment);
};

}  // namespace game
