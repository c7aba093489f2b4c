#include <gtest/gtest.h>

#include "support/EconomyServer.h"

namespace {

using nlohmann::json;

// The reply also says the tickets the game paid: a challenge's reward, 0 for the main game.
json Points(int64_t base, int64_t streak, int64_t time, int64_t tickets = 0) {
    return {{"Puntos Base", base}, {"Puntos Racha", streak}, {"Puntos Tiempo", time}, {"Tickets", tickets}};
}

int64_t StatValue(test::EconomyServer& s, const std::string& token, const std::string& statistic) {
    const json stats = s.Post("/game/FetchPlayerStatistics", json::object(), token).body["Statistics"];
    for (const auto& stat : stats) {
        if (stat["StatisticName"] == statistic) return stat["Value"];
    }
    return -1;
}

// The main game's settings: 10 questions, 15 s, 100 per answer, 10 per streak step, 5 per second.
TEST(Scoring, AMainGameIsScoredOnceAndARepeatAnswersTheSamePoints) {
    test::EconomyServer s;
    const std::string token = s.SignIn("scorer");
    // Nothing opened: success with zeros, nothing added.
    EXPECT_EQ(s.Score(token, "Trivolta", {1}, {10}), Points(0, 0, 0));
    EXPECT_EQ(StatValue(s, token, "Trivolta"), -1);

    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    const json first = s.Score(token, "Trivolta", {1, 2, 1}, {10.5, 3, 0.25});
    EXPECT_EQ(first, Points(300, 40, 69));
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 409);
    // The client repeats a submission whose reply it lost, and the main game may submit twice.
    EXPECT_EQ(s.Score(token, "Trivolta", {1, 2, 1}, {10.5, 3, 0.25}), first);
    EXPECT_EQ(s.Score(token, "Trivolta", {1, 2, 3, 4}, {15, 15, 15, 15}), first);
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 409);

    // The next paid game adds to the same season's value.
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    EXPECT_EQ(s.Score(token, "Trivolta", json::array(), json::array()), Points(0, 0, 0));
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    EXPECT_EQ(s.Score(token, "Trivolta", {1}, {2}), Points(100, 10, 10));
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 529);
}

TEST(Scoring, ImplausibleListsAreClampedNotRefused) {
    test::EconomyServer s;
    const std::string token = s.SignIn("cheat");
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    // 12 answers for 10 questions, streaks that jump, times beyond 15 s and below 0.
    const json racha = {1, 5, 9, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    const json tiempo = {99, -4, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    // Clamped to 10 answers with streaks 1..10 and times 15, 0, then 15 x 8.
    EXPECT_EQ(s.Score(token, "Trivolta", racha, tiempo), Points(1000, 550, 675));
}

TEST(Scoring, AChallengeIsScoredWhenItsPlayWasRecordedAndUsesItsOwnSettings) {
    test::EconomyServer s;
    const std::string token = s.SignIn("challenger");
    // "Café Aurora" (id 101): 100 per answer, 15 per streak step, 5 per second.
    EXPECT_EQ(s.Score(token, "Café Aurora", {1, 2}, {1, 1}), Points(0, 0, 0));
    ASSERT_EQ(s.Call(token, "UpdateInternalData", {{"idKey", "101"}, {"idValue", "1"}}), nullptr);
    EXPECT_EQ(s.Score(token, "Café Aurora", {1, 2}, {1, 1}), Points(200, 45, 10, 5));
    EXPECT_EQ(StatValue(s, token, "Café Aurora"), 255);
    // Writing "0" (the cooldown over) opens nothing.
    ASSERT_EQ(s.Call(token, "UpdateInternalData", {{"idKey", "101"}, {"idValue", "0"}}), nullptr);
    EXPECT_EQ(s.Score(token, "Café Aurora", {1}, {1}), Points(200, 45, 10, 5));
    EXPECT_EQ(StatValue(s, token, "Café Aurora"), 255);
    // An unknown game answers zeros, never an error.
    EXPECT_EQ(s.Score(token, "Nadie", {1}, {1}), Points(0, 0, 0));
}

TEST(Scoring, ListsThatAreNotNumbersAreRefused) {
    test::EconomyServer s;
    const std::string token = s.SignIn("garbage");
    for (const json& argument :
         {json{{"Leaderboardname", "Trivolta"}, {"Racha", "1,2"}},
          json{{"Leaderboardname", "Trivolta"}, {"Tiempo", {"a"}}}, json{{"Racha", {1}}, {"Tiempo", {1}}}}) {
        EXPECT_EQ(s.Call(token, "NewScoreSystem", argument)["status"], 400) << argument;
    }
}

TEST(Scoring, EnrolmentPutsThePlayerOnWithZeroAndNeverLowersAScore) {
    test::EconomyServer s;
    const std::string token = s.SignIn("enrolled");
    ASSERT_EQ(s.Call(token, "SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}}),
              nullptr);
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 0);
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    (void)s.Score(token, "Trivolta", {1}, {0});
    ASSERT_EQ(s.Call(token, "SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}}),
              nullptr);
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 110);
    // A sent score never becomes the player's score.
    ASSERT_EQ(
        s.Call(token, "SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 99999}}),
        nullptr);
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 110);
    EXPECT_EQ(
        s.Call(token, "SetScoreWithoutTickets", {{"Leaderboardname", "Nadie"}, {"Playerscore", 0}})["status"],
        404);
}

}  // namespace
