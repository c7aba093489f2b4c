/*
 * Feeds HTTP statuses with made-up times into an hourly tally and reads back its last 24 hours,
 * oldest first, with the current hour at index 23.
 */
#include <gtest/gtest.h>

#include "server/http/AnswerTally.h"

namespace {

using server::AnswerTally;

TEST(AnswerTally, CountsEachHoursAnswersAndErrorsAndForgetsAnHourADayLater) {
    constexpr int64_t kHour = AnswerTally::kHourMs;
    // Five milliseconds into the hour, so startMs must be rounded down to it.
    const int64_t start = 1000 * kHour + 5;
    AnswerTally tally;
    for (int status : {200, 304, 404, 429, 500, 503}) tally.Record(status, start);
    tally.Record(200, start + kHour);
    auto hours = tally.LastHours(start + kHour);
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours[22].startMs, 1000 * kHour);
    EXPECT_EQ(hours[22].answers, 6u);
    // 404 and 429 count here, 500 and 503 as server errors; 304 is neither.
    EXPECT_EQ(hours[22].clientErrors, 2u);
    EXPECT_EQ(hours[22].serverErrors, 2u);
    EXPECT_EQ(hours[23].answers, 1u);
    EXPECT_EQ(hours[0].answers, 0u);
    // The same slot a day later starts again from nothing.
    tally.Record(500, start + 24 * kHour);
    hours = tally.LastHours(start + 24 * kHour);
    EXPECT_EQ(hours[23].answers, 1u);
    EXPECT_EQ(hours[23].serverErrors, 1u);
    EXPECT_EQ(hours[22].answers, 0u);  // the hour before had nothing
    EXPECT_EQ(hours[0].answers, 1u);   // start + 1 hour, 23 hours back
}

}  // namespace
