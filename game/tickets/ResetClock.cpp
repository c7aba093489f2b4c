#include "game/tickets/ResetClock.h"

#include <cstdio>

namespace game {

using engine::DateTime;

DateTime ResetClock::StatusMoment(DateTime statusUtc, ResetTimeOfDay at) {
    const DateTime day = statusUtc.Date();
    return DateTime::FromParts(day.Year(), day.Month(), day.Day(), at.hora, at.min, at.seg, 0, engine::DateTimeKind::Local);
}

DateTime ResetClock::WeeklyMoment(DateTime nowLocal, int dia, ResetTimeOfDay at) {
    const DateTime today = DateTime::FromParts(nowLocal.Year(), nowLocal.Month(), nowLocal.Day(), at.hora, at.min,
                                               at.seg, 0, engine::DateTimeKind::Local);
    int days = dia - nowLocal.DayOfWeek();
    if (days < 0) days += 7;
    return today.AddDays(days);
}

std::string ResetClock::UntilMidnight(DateTime nowLocal) {
    const engine::TimeSpan left = nowLocal.Date().AddDays(1) - nowLocal;
    char buffer[32];
    if (left.Hours() == 0)
        std::snprintf(buffer, sizeof buffer, "%02dm", left.Minutes());
    else
        std::snprintf(buffer, sizeof buffer, "%02dh %02dm", left.Hours(), left.Minutes());
    return buffer;
}

}  // namespace game
