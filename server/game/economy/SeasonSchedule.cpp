/*
 * Finds the weekly moment by stepping back from today's date to the scheduled weekday.
 */
#include "server/game/economy/SeasonSchedule.h"

#include "server/game/economy/ResetSchedule.h"

namespace server {

int64_t SeasonSchedule::LastMomentAtOrBefore(int64_t nowMs) const {
    const int64_t today = ResetSchedule::DayOf(nowMs);
    // The second modulo keeps it 0 to 6: Sunday (0) with `dia` 1 gives -1, so 6 days back.
    const int64_t back = ((ResetSchedule::WeekdayOf(today) - dia) % 7 + 7) % 7;
    const int64_t timeOfDay = (hora * 60LL + min) * 60'000;
    int64_t moment = (today - back) * ResetSchedule::kDayMs + timeOfDay;
    if (moment > nowMs) moment -= 7 * ResetSchedule::kDayMs;
    return moment;
}

}  // namespace server
