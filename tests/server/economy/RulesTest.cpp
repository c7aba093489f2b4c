/*
 * Checks the economy's pure rules with fixed inputs: medals by position, points of a game, the
 * daily or weekly reset and the weekly season start. No server, store or real clock takes part.
 * Times are UTC milliseconds built from one known Monday, so each expected moment can be worked
 * out by hand. Game reports go through Clamp before Score, since Clamp corrects the report in
 * place.
 */
#include <gtest/gtest.h>

#include "server/game/economy/MedalRule.h"
#include "server/game/economy/ResetSchedule.h"
#include "server/game/economy/ScoreRules.h"
#include "server/game/economy/SeasonSchedule.h"

namespace server {
namespace {

constexpr int64_t kDay = ResetSchedule::kDayMs;
constexpr int64_t kHour = 3'600'000;
// Monday 2024-01-01 00:00 UTC.
constexpr int64_t kMonday = 19723 * kDay;

TEST(MedalRule, BoundariesOfTheThreeMedals) {
    // The pairs sit on both sides of each limit: up to 100 is MO, 101 to 500 is MP, and beyond
    // that MB. A negative position also falls to MB.
    const std::pair<int64_t, const char*> cases[] = {{0, "MO"},   {1, "MO"},   {100, "MO"}, {101, "MP"},
                                                     {500, "MP"}, {501, "MB"}, {-3, "MB"},  {100000, "MB"}};
    for (const auto& [position, currency] : cases)
        EXPECT_EQ(MedalRule::CurrencyFor(position), currency) << position;
}

// In order: 10 questions, 15 seconds each, 100 points an answer, 10 a streak step and 5 a second
// left.
GameRules Trivolta() {
    return {10, 15, 100, 10, 5};
}

TEST(ScoreRules, PointsOfAPossibleGame) {
    // Streaks give (1 + 2 + 1) * 10 = 40. The 13.75 seconds left give 68.75 points, which are
    // rounded to 69.
    GameReport report{{1, 2, 1}, {10.5, 3, 0.25}};
    // An empty text means that nothing had to be corrected.
    EXPECT_EQ(ScoreRules::Clamp(Trivolta(), report), "");
    // 3 correct answers, streaks 1+2+1, 13.75 seconds left.
    EXPECT_EQ(ScoreRules::Score(Trivolta(), report), (GamePoints{300, 40, 69}));
    GameReport empty;
    EXPECT_EQ(ScoreRules::Clamp(Trivolta(), empty), "");
    EXPECT_EQ(ScoreRules::Score(Trivolta(), empty), (GamePoints{0, 0, 0}));
}

TEST(ScoreRules, ImplausibleReportsAreClampedToAPossibleGame) {
    struct Case {
        const char* what;
        GameReport sent;
        GameReport clamped;
    };
    // A streak either grows by one or restarts at 1. A jump is cut to the next step, so 1, 5, 9
    // becomes 1, 2, 3; a drop to anything else becomes 1. Times are held between 0 and 15, and
    // surplus answers or times are cut off.
    const Case cases[] = {
        {"streak jumps", {{1, 5, 9}, {1, 1, 1}}, {{1, 2, 3}, {1, 1, 1}}},
        {"streak not restarting at 1", {{1, 2, 3, 2}, {1, 1, 1, 1}}, {{1, 2, 3, 1}, {1, 1, 1, 1}}},
        {"zero and negative streaks", {{0, -4}, {1, 1}}, {{1, 1}, {1, 1}}},
        {"more answers than questions",
         {std::vector<int64_t>(14, 1), std::vector<double>(14, 2)},
         {std::vector<int64_t>(10, 1), std::vector<double>(10, 2)}},
        {"times out of range", {{1, 2}, {-3, 99.5}}, {{1, 2}, {0, 15}}},
        {"more times than answers", {{1}, {4, 4, 4}}, {{1}, {4}}},
        {"fewer times than answers", {{1, 2}, {4}}, {{1, 2}, {4}}},
    };
    for (const auto& c : cases) {
        // Clamp changes its argument, so it works on a copy of the constant case.
        GameReport report = c.sent;
        // The last case keeps both its lists unchanged, yet the missing time must still be
        // reported.
        EXPECT_NE(ScoreRules::Clamp(Trivolta(), report), "") << c.what;
        EXPECT_EQ(report.racha, c.clamped.racha) << c.what;
        EXPECT_EQ(report.tiempo, c.clamped.tiempo) << c.what;
    }
    // With no clock every time left is 0.
    GameReport untimed{{1}, {3}};
    (void)ScoreRules::Clamp({10, 0, 100, 10, 5}, untimed);
    EXPECT_EQ(untimed.tiempo, std::vector<double>{0});
}

TEST(ResetSchedule, ReadsTheTrivoltaEntryOnly) {
    // The other entry comes first and has a different day and hour, so taking the first item would
    // fail.
    auto s = ResetSchedule::FromTitleData(
        R"({"Items":[{"Desafio":"Otro","Dia":5,"Hora":20},{"Desafio":"Trivolta","Dia":3,"Hora":6,"Min":30,"Seg":5,"TotalDiasHastaElReset":7}]})");
    EXPECT_EQ(s.dia, 3);
    EXPECT_EQ(s.hora, 6);
    EXPECT_EQ(s.min, 30);
    EXPECT_EQ(s.seg, 5);
    EXPECT_EQ(s.totalDias, 7);
    // Text that cannot be parsed gives a schedule with the 7-day period instead of an error.
    EXPECT_EQ(ResetSchedule::FromTitleData("not json").totalDias, 7);
}

TEST(ResetSchedule, NextResetDayFollowsTheWeekdayAndThePeriod) {
    EXPECT_EQ(ResetSchedule::WeekdayOf(ResetSchedule::DayOf(kMonday)), 1);
    ResetSchedule weekly;
    weekly.dia = 1;
    weekly.totalDias = 7;
    weekly.hora = 4;
    // From Monday itself the next reset is the Monday after; from Sunday it is the next day.
    EXPECT_EQ(weekly.NextAfter(kMonday + 10 * kHour), kMonday + 7 * kDay + 4 * kHour);
    // An hour before Monday is Sunday 23:00, so the reset is five hours away, at Monday 04:00.
    EXPECT_EQ(weekly.NextAfter(kMonday - kHour), kMonday + 4 * kHour);
    weekly.dia = 3;
    EXPECT_EQ(weekly.NextAfter(kMonday), kMonday + 2 * kDay + 4 * kHour);
    ResetSchedule daily;
    daily.totalDias = 1;
    // With a period of one day the reset falls on the next midnight, since no hour was set.
    EXPECT_EQ(daily.NextAfter(kMonday + 23 * kHour), kMonday + kDay);
}

TEST(ResetSchedule, DueFromTheResetDateInTheEarliestZone) {
    const int64_t canReset = kMonday + 7 * kDay;  // the next Monday
    // Sunday 00:00 UTC is 14:00 on the same Sunday at UTC+14, so the date has not been reached
    // anywhere.
    EXPECT_FALSE(ResetSchedule::Due(canReset, kMonday + 6 * kDay));
    // 10:00 UTC on Sunday is already Monday at UTC+14.
    EXPECT_TRUE(ResetSchedule::Due(canReset, kMonday + 6 * kDay + 10 * kHour));
    EXPECT_TRUE(ResetSchedule::Due(canReset, kMonday + 9 * kDay));
}

TEST(SeasonSchedule, LastWeeklyMomentAtOrBeforeNow) {
    // The season's moment is Monday at 03:00.
    SeasonSchedule s{"Trivolta", 1, 3, 0};
    // The moment itself already counts. An hour earlier, the last one is a week back.
    EXPECT_EQ(s.LastMomentAtOrBefore(kMonday + 3 * kHour), kMonday + 3 * kHour);
    EXPECT_EQ(s.LastMomentAtOrBefore(kMonday + 2 * kHour), kMonday - 7 * kDay + 3 * kHour);
    EXPECT_EQ(s.LastMomentAtOrBefore(kMonday + 4 * kDay), kMonday + 3 * kHour);
    EXPECT_TRUE(s.Due(kMonday - kDay, kMonday + 3 * kHour));
    // A season that began exactly at the moment is not due again later that week.
    EXPECT_FALSE(s.Due(kMonday + 3 * kHour, kMonday + 5 * kDay));
}

}  // namespace
}  // namespace server
