/*
 * Drives the leaderboards through a running test server. Games are played with remote calls, then
 * pages, the caller's own place and trophies are read back and compared. Each test builds its own
 * server, so boards, accounts and clock start fresh. Ranks come from the order of plays as well as
 * from points, so the calls to Play cannot be reordered freely. A new season is started once by an
 * operator command and once by moving the clock, and the tests then poll the board until its
 * version changes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "server/game/economy/EconomyCommands.h"
#include "server/game/economy/ResetSchedule.h"
#include "support/EconomyServer.h"

namespace {

using nlohmann::json;

struct Player {
    std::string name;
    std::string token;
};

// Plays one main game worth `answers` correct answers with no time left: 110, 230, 360 ... points.
void Play(test::EconomyServer& s, const std::string& token, int answers) {
    // The game has to be opened first: a score sent without an opened game earns zeros and adds
    // nothing.
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    json racha = json::array();
    json tiempo = json::array();
    // Streaks run 1, 2, 3 and so on, at 100 points an answer and 10 a streak step. Three answers
    // give 300 + 10 * (1 + 2 + 3) = 360.
    for (int i = 1; i <= answers; ++i) {
        racha.push_back(i);
        tiempo.push_back(0);
    }
    (void)s.Score(token, "Trivolta", racha, tiempo);
}

// Keeps the order of the page, so comparing the result checks the ranking as well as the names.
std::vector<std::string> Names(const json& board) {
    std::vector<std::string> names;
    for (const auto& e : board["Leaderboard"]) names.push_back(e["DisplayName"]);
    return names;
}

TEST(Leaderboard, PagesRankHighestFirstAndEqualScoresByWhoReachedThemFirst) {
    test::EconomyServer s;
    std::vector<Player> players;
    for (const char* name : {"Ana", "Beto", "Caro", "Dani", "Eva"})
        players.push_back({name, s.SignIn(name, name)});
    (void)s.Call(players[0].token, "SetScoreWithoutTickets",
                 {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}});
    // Beto and Dani end on the same 230, so only the order of these calls separates them. Ana
    // plays nothing and is on the board through her enrolment with 0.
    Play(s, players[1].token, 2);  // 230
    Play(s, players[2].token, 1);  // 110
    Play(s, players[3].token, 2);  // 230, later than Beto
    Play(s, players[4].token, 3);  // 360

    const json page = s.Board(players[0].token, "Trivolta", 0, 7);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Eva", "Beto", "Dani", "Caro", "Ana"}));
    EXPECT_EQ(page["Version"], 0);
    // Positions count from 0, so second place reads 1. The whole object is compared, and an extra
    // or missing field fails too.
    EXPECT_EQ(page["Leaderboard"][1], (json{{"Position", 1},
                                            {"StatValue", 230},
                                            {"PlayerId", s.PlayerId(players[1].token)},
                                            {"DisplayName", "Beto"},
                                            {"AvatarUrl", ""}}));
    // A start of 2 skips Eva and Beto. A start past the last player, as below, answers an empty
    // list and no error.
    EXPECT_EQ(Names(s.Board(players[0].token, "Trivolta", 2, 2)), (std::vector<std::string>{"Dani", "Caro"}));
    EXPECT_TRUE(s.Board(players[0].token, "Trivolta", 7, 7)["Leaderboard"].empty());

    const json own = s.Around(players[3].token, "Trivolta");
    ASSERT_EQ(own["Leaderboard"].size(), 1u);
    EXPECT_EQ(own["Leaderboard"][0]["Position"], 2);
    EXPECT_EQ(own["Leaderboard"][0]["DisplayName"], "Dani");
    // Games of one season add up. With 220 Caro is still behind both players on 230, at position
    // 3; with 330 only Eva's 360 is ahead.
    Play(s, players[2].token, 1);  // 110 + 110 = 220
    EXPECT_EQ(s.Around(players[2].token, "Trivolta")["Leaderboard"][0]["Position"], 3);
    Play(s, players[2].token, 1);  // 330
    EXPECT_EQ(s.Around(players[2].token, "Trivolta")["Leaderboard"][0]["Position"], 1);

    // Neither a player without a score nor a board name nobody has used is an error: both answer
    // an empty list.
    const std::string stranger = s.SignIn("Fede", "Fede");
    EXPECT_EQ(s.Around(stranger, "Trivolta")["Leaderboard"], json::array());
    EXPECT_EQ(s.Board(stranger, "Nadie", 0, 7), (json{{"Leaderboard", json::array()}, {"Version", 0}}));
}

TEST(Leaderboard, ANewNameOrIconShowsOnTheNextRead) {
    test::EconomyServer s;
    const std::string ana = s.SignIn("ana", "Ana");
    const std::string beto = s.SignIn("beto", "Beto");
    Play(s, ana, 2);
    Play(s, beto, 1);
    // These reads come before the changes, so a name or icon remembered from them would show up in
    // the later reads.
    EXPECT_EQ(Names(s.Board(beto, "Trivolta", 0, 7)), (std::vector<std::string>{"Ana", "Beto"}));
    EXPECT_EQ(s.Around(beto, "Trivolta")["Leaderboard"][0]["DisplayName"], "Beto");

    ASSERT_EQ(s.Post("/game/SetDisplayName", {{"displayName", "Anita"}}, ana).status, 200);
    ASSERT_EQ(s.Post("/game/SetAvatarUrl", {{"avatarUrl", "icono-trivo-07"}}, beto).status, 200);
    const json page = s.Board(beto, "Trivolta", 0, 7);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Anita", "Beto"}));
    EXPECT_EQ(page["Leaderboard"][1]["AvatarUrl"], "icono-trivo-07");
    EXPECT_EQ(s.Around(beto, "Trivolta")["Leaderboard"][0]["AvatarUrl"], "icono-trivo-07");

    // A deleted account leaves the board at once.
    ASSERT_EQ(s.Call(ana, "BorrarCuenta"), nullptr);
    EXPECT_EQ(Names(s.Board(beto, "Trivolta", 0, 7)), (std::vector<std::string>{"Beto"}));
}

TEST(Leaderboard, BadQueriesAreRefused) {
    test::EconomyServer s;
    const std::string token = s.SignIn("q");
    // Each body breaks one limit: a negative start, a count of 0, a count of 101, an empty name, a
    // negative version.
    const json cases[] = {
        {{"statisticName", "Trivolta"}, {"startPosition", -1}, {"maxResultsCount", 7}},
        {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 0}},
        {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 101}},
        {{"statisticName", ""}, {"startPosition", 0}, {"maxResultsCount", 7}},
        {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 7}, {"version", -1}},
    };
    for (const auto& body : cases)
        EXPECT_EQ(s.Post("/game/FetchLeaderboard", body, token).status, 400) << body;
    // The body is valid here, so the 401 can only come from the empty token.
    const json valid = {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 7}};
    EXPECT_EQ(s.Post("/game/FetchLeaderboard", valid, "").status, 401);
}

TEST(Leaderboard, ANewSeasonGrantsTrophiesByRankAndKeepsTheEndedSeasonReadable) {
    test::EconomyServer s;
    const std::string ana = s.SignIn("ana", "Ana");
    const std::string beto = s.SignIn("beto", "Beto");
    Play(s, ana, 1);
    Play(s, beto, 2);

    std::ostringstream out;
    // The command works on the running server's own context, and 0 is its success code.
    ASSERT_EQ(server::RunEconomyCommand({"new-season", "Trivolta"}, s.context(), out), 0);
    // Ana's 110 is second to Beto's 230. The trophy stores the place as text counted from 1, while
    // the board counts from 0.
    const json trophy = s.Inventory(ana)["Inventory"][0];
    EXPECT_EQ(trophy["ItemId"], "Trofeo Leaderboard");
    EXPECT_EQ(trophy["CustomData"], (json{{"Position", "2"}, {"LeadeboardName", "Trivolta"}}));
    EXPECT_EQ(s.Inventory(beto)["Inventory"][0]["CustomData"]["Position"], "1");
    // The trophy's item is the one of the "TrofeoLeaderboard" catalogue.
    const json catalog =
        s.Post("/game/FetchCatalog", {{"catalogVersion", "TrofeoLeaderboard"}}, ana).body["Catalog"];
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0]["ItemId"], trophy["ItemId"]);

    // The running server takes over the version the sub-command started (it polls once a second).
    for (int i = 0; i < 200 && s.Board(ana, "Trivolta", 0, 7)["Version"] != 1; ++i) {
        // Waits 200 times 50 ms, about 10 seconds, at most. Running out of tries is not reported
        // here; the version check after the loop fails instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(s.Board(ana, "Trivolta", 0, 7), (json{{"Leaderboard", json::array()}, {"Version", 1}}));
    EXPECT_EQ(s.Around(ana, "Trivolta")["Leaderboard"], json::array());
    // The last argument asks for a version. Version 0 is the ended season, still in its final
    // order.
    EXPECT_EQ(Names(s.Board(ana, "Trivolta", 0, 7, 0)), (std::vector<std::string>{"Beto", "Ana"}));
    // Position 1 on the board is the same place as the "2" on Ana's trophy.
    EXPECT_EQ(s.Around(ana, "Trivolta", 0)["Leaderboard"][0]["Position"], 1);
    // New scores go to the new season only.
    Play(s, ana, 1);
    EXPECT_EQ(Names(s.Board(ana, "Trivolta", 0, 7)), (std::vector<std::string>{"Ana"}));
    // Ana's second game leaves her ended season at 110.
    EXPECT_EQ(s.Board(ana, "Trivolta", 0, 7, 0)["Leaderboard"][1]["StatValue"], 110);
    const json stats = s.Post("/game/FetchPlayerStatistics", json::object(), ana).body["Statistics"];
    // The statistics list the current season alone: 110 under version 1, with the earlier 110
    // neither added nor listed.
    EXPECT_EQ(stats, (json::array({{{"StatisticName", "Trivolta"}, {"Value", 110}, {"Version", 1}}})));
}

TEST(Leaderboard, TheWeeklyScheduleStartsTheSeasonByItself) {
    test::EconomyServer s;
    const std::string ana = s.SignIn("ana", "Ana");
    Play(s, ana, 1);
    // Confirms that the season is still version 0 before the clock moves, so the change seen later
    // comes from the schedule.
    ASSERT_EQ(s.Board(ana, "Trivolta", 0, 7)["Version"], 0);
    // A week later the schedule's weekly moment has passed for sure.
    s.context().ShiftClock(7 * server::ResetSchedule::kDayMs + 60'000);
    for (int i = 0; i < 200 && s.Board(ana, "Trivolta", 0, 7)["Version"] != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(s.Board(ana, "Trivolta", 0, 7)["Version"], 1);
    // One trophy means that the season was closed once for Ana, however often the schedule was
    // looked at meanwhile.
    EXPECT_EQ(s.Inventory(ana)["Inventory"].size(), 1u);
}

TEST(Leaderboard, TheCataloguesAreSeededFromTheContent) {
    test::EconomyServer s;
    const std::string token = s.SignIn("c");
    // The body names no catalogue, so this reads the default one.
    const json catalog = s.Post("/game/FetchCatalog", json::object(), token).body["Catalog"];
    ASSERT_FALSE(catalog.empty());
    EXPECT_EQ(catalog[0]["ItemId"], "Premio Trivolta");
    EXPECT_GT(catalog.size(), 1u);
}

}  // namespace
