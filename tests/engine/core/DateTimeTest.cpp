/*
 * Checks calendar arithmetic, Unix time conversion and exact parsing on plain values, then the
 * device clock that test::World drives. Values are built from parts or a Unix count and compared
 * mostly through ToString, so a failure shows a readable date. Tests that depend on local time
 * create a World first, because it sets the zone to UTC-3.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "support/World.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

TEST(DateTime, CalendarArithmetic) {
    struct Case {
        DateTime value;
        const char* expected;  // dd/MM/yyyy HH:mm:ss
        int dayOfWeek;
    };
    const DateTime base = DateTime::FromParts(2024, 2, 28, 23, 30, 0);
    // Weekdays count from Sunday as 0. Going back 24 * 59 hours removes 59 days, and 28 February
    // is day 59 of its year, so the result is 31 December 2023. Month 13 of 2026 carries over into
    // January 2027 instead of being refused.
    const Case cases[] = {
        {base, "28/02/2024 23:30:00", 3},
        {base.AddDays(1), "29/02/2024 23:30:00", 4},  // leap day
        {base.AddDays(2), "01/03/2024 23:30:00", 5},
        {base.AddMinutes(45), "29/02/2024 00:15:00", 4},
        {base.AddHours(-24 * 59), "31/12/2023 23:30:00", 0},
        {base.AddSeconds(30.5).Date(), "28/02/2024 00:00:00", 3},
        {DateTime::FromParts(2026, 13, 1), "01/01/2027 00:00:00", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.expected);
        EXPECT_EQ(c.value.DayOfWeek(), c.dayOfWeek) << c.expected;
    }
    EXPECT_EQ(DateTime::FromParts(2026, 3, 7).ToShortDateString(), "7/3/2026");
    EXPECT_EQ((base.AddMinutes(90) - base).TotalMinutes(), 90);
    EXPECT_LT(base, base.AddMilliseconds(1));
}

TEST(DateTime, UnixTimeBothWaysAndLocalConversion) {
    test::World world;                                                   // device clock at UTC-3
    const DateTime utc = DateTime::FromUnixMilliseconds(1766448000123);  // 2025-12-23 00:00:00.123 UTC
    EXPECT_EQ(utc.ToString(), "23/12/2025 00:00:00");
    EXPECT_EQ(utc.ToUnixMilliseconds(), 1766448000123);
    EXPECT_EQ(utc.ToUnixSeconds(), 1766448000);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.ToString(), "22/12/2025 21:00:00");
    // The reading moved back three hours, yet the instant is unchanged, so a local value must undo
    // its offset on the way to Unix time.
    EXPECT_EQ(local.ToUnixMilliseconds(), utc.ToUnixMilliseconds());
    EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToString(), "31/12/1969 23:59:59");
}

TEST(DateTime, ParseExactAcceptsOnlyTheFormat) {
    auto parsed = DateTime::ParseExact("05/11/2026 07:08:09", "dd/MM/yyyy HH:mm:ss");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ToString(), "05/11/2026 07:08:09");
    // In turn: a one-digit day under dd, a day February lacks, missing seconds, wrong separators,
    // and no text at all.
    for (const char* bad :
         {"5/11/2026 07:08:09", "31/02/2026 00:00:00", "05/11/2026 07:08", "05-11-2026 07:08:09", ""})
        EXPECT_FALSE(DateTime::ParseExact(bad, "dd/MM/yyyy HH:mm:ss")) << bad;
    EXPECT_TRUE(DateTime::ParseExact("5/1/2026", "d/M/yyyy"));
}

TEST(Clock, WorldMovesTheDeviceClockWithTheFrames) {
    test::World world;
    world.SetLocalNow(DateTime::FromParts(2026, 12, 22, 23, 59, 59));
    world.Advance(2.0);
    EXPECT_EQ(engine::Clock::Now().ToString(), "23/12/2026 00:00:01");
    EXPECT_EQ(engine::Clock::UtcNow().ToString(), "23/12/2026 03:00:01");
    // Subtraction compares the two readings, not the instants behind them, which are the same;
    // hence -3 and not 0.
    EXPECT_EQ((engine::Clock::Now() - engine::Clock::UtcNow()).TotalHours(), -3);
    EXPECT_EQ(TimeSpan::FromHours(25.5).Days(), 1);
}

TEST(Clock, SetLocalNowTakesTheWallClockReadingWhateverTheValuesKind) {
    test::World world;
    for (auto kind :
         {engine::DateTimeKind::Unspecified, engine::DateTimeKind::Local, engine::DateTimeKind::Utc}) {
        // The kind must not shift the reading: 08:30 stays 08:30 local, and so 11:30 UTC, for all
        // three.
        world.SetLocalNow(DateTime::FromParts(2026, 3, 1, 8, 30, 0, 0, kind));
        EXPECT_EQ(engine::Clock::Now().ToString(), "01/03/2026 08:30:00") << static_cast<int>(kind);
        EXPECT_EQ(engine::Clock::UtcNow().ToString(), "01/03/2026 11:30:00") << static_cast<int>(kind);
    }
    world.SetLocalNow(engine::Clock::Now());
    EXPECT_EQ(engine::Clock::Now().ToString(), "01/03/2026 08:30:00")
        << "the clock's own reading leaves it unmoved";
}
