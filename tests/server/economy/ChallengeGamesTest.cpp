// A challenge's game on the server: opened by the client's record of a play only once the server's
// own cooldown is over, scored once, paying the challenge's ticket reward with its score.
#include <gtest/gtest.h>

#include "support/EconomyServer.h"

namespace {

using nlohmann::json;

constexpr int64_t kMinuteMs = 60'000;

int64_t StatValue(test::EconomyServer& s, const std::string& token, const std::string& statistic) {
    const json stats = s.Post("/game/FetchPlayerStatistics", json::object(), token).body["Statistics"];
    for (const auto& stat : stats) {
        if (stat["StatisticName"] == statistic) return stat["Value"];
    }
    return -1;
}

json Played(test::EconomyServer& s, const std::string& token, const std::string& id) {
    return s.Call(token, "UpdateInternalData", {{"idKey", id}, {"idValue", "1"}});
}

// "Café Aurora" (id 101): 5 tickets, 1440 minutes, 100 per answer, 15 per streak step, 5 per second.
TEST(ChallengeGames, TwentyRecordedPlaysInOneCooldownScoreOneGameAndPayOneReward) {
    test::EconomyServer s;
    const std::string token = s.SignIn("repeater");
    const json one = {{"Puntos Base", 200}, {"Puntos Racha", 45}, {"Puntos Tiempo", 10}, {"Tickets", 5}};
    for (int game = 0; game < 20; ++game) {
        ASSERT_EQ(Played(s, token, "101"), nullptr);
        // The catalogue writes "0" back when it finds a cooldown over; that must not help.
        ASSERT_EQ(s.Call(token, "UpdateInternalData", {{"idKey", "101"}, {"idValue", "0"}}), nullptr);
        EXPECT_EQ(s.Score(token, "Café Aurora", {1, 2}, {1, 1}), one) << "game " << game;
    }
    EXPECT_EQ(StatValue(s, token, "Café Aurora"), 255);
    EXPECT_EQ(s.Balance(token, "TK"), 20);

    // One minute before the cooldown ends a play still opens nothing; after it, the next game counts.
    s.context().ShiftClock(1439 * kMinuteMs);
    ASSERT_EQ(Played(s, token, "101"), nullptr);
    EXPECT_EQ(s.Score(token, "Café Aurora", {1}, {1}), one);
    s.context().ShiftClock(kMinuteMs);
    ASSERT_EQ(Played(s, token, "101"), nullptr);
    EXPECT_EQ(s.Score(token, "Café Aurora", {1}, {1}),
              (json{{"Puntos Base", 100}, {"Puntos Racha", 15}, {"Puntos Tiempo", 5}, {"Tickets", 5}}));
    EXPECT_EQ(StatValue(s, token, "Café Aurora"), 375);
    EXPECT_EQ(s.Balance(token, "TK"), 25);
}

TEST(ChallengeGames, AChallengeWithoutLeaderboardIsScoredAndPaysButRanksNobody) {
    test::EconomyServer s;
    const std::string token = s.SignIn("sabores");
    // "Sabores del Sur" (id 103): 2 tickets, 80 per answer, 10 per streak step, 4 per second.
    ASSERT_EQ(Played(s, token, "103"), nullptr);
    EXPECT_EQ(s.Score(token, "Sabores del Sur", {1}, {2}),
              (json{{"Puntos Base", 80}, {"Puntos Racha", 10}, {"Puntos Tiempo", 8}, {"Tickets", 2}}));
    EXPECT_EQ(s.Balance(token, "TK"), 17);
    EXPECT_EQ(StatValue(s, token, "Sabores del Sur"), -1);
    // The main game pays nothing back.
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    EXPECT_EQ(s.Score(token, "Trivolta", {1}, {0})["Tickets"], 0);
    EXPECT_EQ(s.Balance(token, "TK"), 12);
}

TEST(ChallengeGames, AMissingOrNullListIsRefusedAndTheGameStaysOpen) {
    test::EconomyServer s;
    const std::string token = s.SignIn("careless");
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    for (const json& argument :
         {json{{"Leaderboardname", "Trivolta"}, {"Tiempo", {1}}},
          json{{"Leaderboardname", "Trivolta"}, {"Racha", {1}}},
          json{{"Leaderboardname", "Trivolta"}, {"Racha", nullptr}, {"Tiempo", {1}}},
          json{{"Leaderboardname", "Trivolta"}, {"Racha", {1}}, {"Tiempo", nullptr}}}) {
        EXPECT_EQ(s.Call(token, "NewScoreSystem", argument)["status"], 400) << argument;
    }
    EXPECT_EQ(StatValue(s, token, "Trivolta"), -1);
    EXPECT_EQ(s.Score(token, "Trivolta", {1}, {2}),
              (json{{"Puntos Base", 100}, {"Puntos Racha", 10}, {"Puntos Tiempo", 10}, {"Tickets", 0}}));
    EXPECT_EQ(StatValue(s, token, "Trivolta"), 120);
}

// The call to action pays its own amount, which the button's text states through "{tickets}".
TEST(ChallengeGames, TheCallToActionPaysTheAmountItsRecordNames) {
    test::EconomyServer s;
    const std::string token = s.SignIn("curious");
    ASSERT_EQ(s.Call(token, "AddTicketReward", {{"Leaderboardname", "Ciudad Verde"}}), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 16) << "one ticket, as the button promises; not the game's four";
}

}  // namespace
