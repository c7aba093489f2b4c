#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "game/tickets/ResetClock.h"

using engine::DateTime;
using engine::DateTimeKind;
using game::ResetClock;

namespace {
DateTime Local(int y, int mo, int d, int h, int mi, int s = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, 0, DateTimeKind::Local);
}
}  // namespace

TEST(ResetClock, WeeklyMomentIsTheNextResetDayOnOrAfterToday) {
    // 2026-01-07 is a Wednesday.
    ASSERT_EQ(Local(2026, 1, 7, 10, 0).DayOfWeek(), 3);
    const game::ResetTimeOfDay at{20, 30, 0};
    EXPECT_EQ(ResetClock::WeeklyMoment(Local(2026, 1, 7, 10, 0), 1, at), Local(2026, 1, 12, 20, 30));
    EXPECT_EQ(ResetClock::WeeklyMoment(Local(2026, 1, 7, 10, 0), 5, at), Local(2026, 1, 9, 20, 30));
    // The reset day is today: the moment is today, past or not.
    EXPECT_EQ(ResetClock::WeeklyMoment(Local(2026, 1, 12, 21, 0), 1, at), Local(2026, 1, 12, 20, 30));
    EXPECT_LT(ResetClock::WeeklyMoment(Local(2026, 1, 12, 21, 0), 1, at), Local(2026, 1, 12, 21, 0));
}

TEST(ResetClock, StatusMomentTakesTheStatusUtcDate) {
    // 02:00 UTC on the 10th is still the 9th in local time at -3 h; the status date is the UTC one.
    const DateTime status = DateTime::FromParts(2026, 1, 10, 2, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(ResetClock::StatusMoment(status, {0, 0, 0}), Local(2026, 1, 10, 0, 0));
    EXPECT_EQ(ResetClock::StatusMoment(status, {23, 59, 59}), Local(2026, 1, 10, 23, 59, 59));
}

TEST(ResetClock, CountdownToMidnightHasTwoForms) {
    const struct {
        DateTime now;
        const char* text;
    } cases[] = {{Local(2026, 1, 7, 23, 30), "30m"},
                 {Local(2026, 1, 7, 10, 5), "13h 55m"},
                 {Local(2026, 1, 7, 23, 55, 30), "04m"}};
    for (auto& c : cases) EXPECT_EQ(ResetClock::UntilMidnight(c.now), c.text) << c.now.ToString();
}
