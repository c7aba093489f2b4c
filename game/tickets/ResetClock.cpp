/*
 * Works out reset moments and words the time left to them. StatusMoment and WeeklyMoment build
 * local moments for comparison with the local clock; UntilMidnight only picks its moment and
 * leaves rounding and layout to Until.
 */
#include "game/tickets/ResetClock.h"

#include <cstdio>

namespace game {

using engine::DateTime;

DateTime ResetClock::StatusMoment(DateTime statusUtc, ResetTimeOfDay at) {
    // A status of Tuesday 02:00 UTC with 08:00 gives Tuesday 08:00 local, even where the local day
    // is still Monday.
    const DateTime day = statusUtc.Date();
    return DateTime::FromParts(day.Year(), day.Month(), day.Day(), at.hora, at.min, at.seg, 0,
                               engine::DateTimeKind::Local);
}

DateTime ResetClock::WeeklyMoment(DateTime nowLocal, int dia, ResetTimeOfDay at) {
    const DateTime today = DateTime::FromParts(nowLocal.Year(), nowLocal.Month(), nowLocal.Day(), at.hora,
                                               at.min, at.seg, 0, engine::DateTimeKind::Local);
    // For dia 1 on a Friday (5), 1 - 5 = -4 becomes 3, which leads to Monday. With dia from 0 to
    // 6, days ends up from 0 to 6.
    int days = dia - nowLocal.DayOfWeek();
    if (days < 0) days += 7;
    return today.AddDays(days);
}

std::string ResetClock::UntilMidnight(DateTime nowLocal) {
    return Until(nowLocal, nowLocal.Date().AddDays(1));
}

std::string ResetClock::Until(DateTime nowLocal, DateTime moment) {
    const int64_t ms = (moment - nowLocal).TotalMillisecondsExact();
    // Rounds down to whole minutes: 90 s left gives 1, and 59 s already shows as "00m".
    const int64_t minutes = ms <= 0 ? 0 : ms / 60'000;
    const int64_t hours = minutes / 60;
    char buffer[32];
    if (hours == 0)
        std::snprintf(buffer, sizeof buffer, "%02dm", static_cast<int>(minutes % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%02lldh %02dm", static_cast<long long>(hours),
                      static_cast<int>(minutes % 60));
    return buffer;
}

}  // namespace game
