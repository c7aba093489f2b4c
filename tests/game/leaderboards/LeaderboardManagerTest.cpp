/*
 * Drives the leaderboard component against a scripted back end and checks both what it asks the
 * server for and what its rows show. One fixture builds a scene with seven row slots and an
 * own-row slot for each of two seasons, starts the refresh and lets frames pass so that the
 * answers arrive. The tests then compare the recorded call arguments, the visible rows and the
 * component's page and count fields. A test that changes the standings or the page has to request
 * the refresh itself before it runs more frames.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/GameObject.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "services/Error.h"
#include "support/World.h"

using game::LeaderboardManager;
using nlohmann::json;
using test::Row;
using test::Shown;

namespace {

// The back end is declared before the world and so destroyed after it: the services keep a pointer
// to it while the scene's objects are still being torn down.
struct MainBoard {
    test::FakeGameBackend backend;
    test::Standings standings;
    test::World world;
    LeaderboardManager* board = nullptr;

    // The board is built; the first Run() shows it, as the tab's refresh does, and fetches.
    MainBoard() {
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        standings.Install(backend);
        world.Load([&](engine::Scene&) {
            auto* object = engine::GameObject::Create("Ranking");
            board = object->AddComponent<LeaderboardManager>();
            board->leaderSlots = test::MakeSlots("Fila ", object, 7);
            board->ownLeaderSlot = test::MakeSlot("Propia", object);
            board->oldLeaderSlots = test::MakeSlots("Fila Anterior ", object, 7);
            board->oldOwnLeaderSlot = test::MakeSlot("Propia Anterior", object);
            board->noPreviousSeason =
                engine::GameObject::Create("Sin Temporada Anterior", object->transform());
            board->emptyBoard = engine::GameObject::Create("Ranking Vacio", object->transform());
        });
    }
    // Only the first call asks for a refresh; later calls just let frames pass. The default of
    // four frames is enough for the current season, its own row and the previous season fetched
    // after them.
    void Run(int frames = 4) {
        if (!shown) board->UpdateLeaderboard(LeaderboardManager::kMainStatistic);
        shown = true;
        world.Frames(frames);
    }
    bool shown = false;

    // An empty optional stands for a slot that shows no row, so comparing with seven of them also
    // proves that unused slots show nothing.
    [[nodiscard]] std::vector<std::optional<Row>> Rows(bool old = false) const {
        std::vector<std::optional<Row>> rows;
        for (auto* slot : old ? board->oldLeaderSlots : board->leaderSlots) rows.push_back(Shown(slot));
        return rows;
    }
    [[nodiscard]] std::vector<json> Args(const std::string& name) const {
        std::vector<json> args;
        for (const auto& call : backend.CallsTo(name)) args.push_back(call.args);
        return args;
    }
};

// Expected row as the fake standings produce it. Points fall by 1000 per rank and end in the
// season's version: with three players at version 4, rank 1 has 3 * 1000 + 4 = 3004 and rank 3 has
// 1004.
Row Player(int rank, int points) {
    return {"Jugador " + std::to_string(rank), std::to_string(points), std::to_string(rank)};
}

}  // namespace

TEST(LeaderboardManager, ARefreshShowsTheCurrentSeasonThenThePreviousOneWithOneBasedRanks) {
    MainBoard b;
    // Version 4 has three players with the own one at zero-based index 1, which must appear as
    // rank 2. Version 3 has two players and no own entry.
    b.standings.Set("Trivolta", 4, 3, 1);
    b.standings.Set("Trivolta", 3, 2);
    b.Run();

    // The arguments are statistic, first index, row count and version. A null version asks for the
    // running season; its answer reports version 4, so the second fetch asks for 4 - 1 = 3.
    EXPECT_EQ(b.Args("FetchLeaderboard"), (std::vector<json>{json::array({"Trivolta", 0, 7, nullptr}),
                                                             json::array({"Trivolta", 0, 7, 3})}));
    EXPECT_EQ(b.Args("FetchLeaderboardAroundPlayer"),
              (std::vector<json>{json::array({"Trivolta", 1, nullptr}), json::array({"Trivolta", 1, 3})}));
    EXPECT_EQ(b.board->gameVersion, 4);
    // The count is one more than the rows received: 3 + 1 here and 2 + 1 for the previous season.
    EXPECT_EQ(b.board->leaderCount, 4);
    EXPECT_EQ(b.board->leaderCountOLD, 3);
    const Row mine{"Yo", "2004", "2"};
    EXPECT_EQ(b.Rows(),
              (std::vector<std::optional<Row>>{Player(1, 3004), mine, Player(3, 1004), {}, {}, {}, {}}));
    EXPECT_EQ(Shown(b.board->ownLeaderSlot), mine);
    EXPECT_FALSE(test::Loading(b.board->leaderSlots[0]));
    EXPECT_EQ(b.Rows(true),
              (std::vector<std::optional<Row>>{Player(1, 2003), Player(2, 1003), {}, {}, {}, {}, {}}));
    // Not ranked last season: the profile's name with "0" and "-".
    EXPECT_EQ(Shown(b.board->oldOwnLeaderSlot), (Row{"Jugador", "0", "-"}));
    EXPECT_EQ(b.backend.Count("FetchPlayerProfile"), 1u);
}

// At version 0 no season has ended: the previous card says so instead of showing the current season
// again. A blank current board shows its empty state; both go once there is something to show.
TEST(LeaderboardManager, AtVersionZeroNoSeasonHasEndedAndABlankBoardShowsItsEmptyState) {
    MainBoard b;
    b.Run();
    EXPECT_EQ(b.backend.Count("FetchLeaderboard"), 1u) << "no previous season to fetch";
    EXPECT_EQ(b.board->leaderCount, 1);
    EXPECT_EQ(b.Rows(), std::vector<std::optional<Row>>(7));
    EXPECT_EQ(b.Rows(true), std::vector<std::optional<Row>>(7));
    EXPECT_FALSE(Shown(b.board->oldOwnLeaderSlot));
    EXPECT_TRUE(b.board->noPreviousSeason->activeSelf());
    EXPECT_TRUE(b.board->emptyBoard->activeSelf());
    // With no rows the count is 1, far from the 8 of a full page, so neither page number may move.
    b.board->PageUp();
    b.board->PageUpOLD();
    EXPECT_EQ(b.board->page, 0);
    EXPECT_EQ(b.board->oldPage, 0);

    b.standings.Set("Trivolta", 1, 3);
    b.standings.Set("Trivolta", 0, 2);
    // The fixture has already shown the board, so Run() alone would fetch nothing; this call
    // brings in the new standings.
    b.board->UpdateLeaderboard(LeaderboardManager::kMainStatistic);
    b.Run();
    EXPECT_FALSE(b.board->noPreviousSeason->activeSelf());
    EXPECT_FALSE(b.board->emptyBoard->activeSelf());
    EXPECT_EQ(b.Rows(true)[1], Player(2, 1000));
}

TEST(LeaderboardManager, PagesAdvanceOnlyAfterAFullPageAndDoNotFetchByThemselves) {
    MainBoard b;
    // Seven players fill the page exactly, which allows a step to the next page although nobody is
    // on it. The previous season has an eighth player, so its second page holds one row.
    b.standings.Set("Trivolta", 1, 7);
    b.standings.Set("Trivolta", 0, 8);
    b.Run();
    EXPECT_EQ(b.board->leaderCount, 8);
    const size_t fetched = b.backend.Count("FetchLeaderboard");

    b.board->PageDown();
    b.board->PageDownOLD();
    EXPECT_EQ(b.board->page, 0) << "PageDown at page 0";
    b.board->PageUp();
    b.board->PageUpOLD();
    EXPECT_EQ(b.board->page, 1);
    EXPECT_EQ(b.board->oldPage, 1);
    b.world.Frames(2);
    EXPECT_EQ(b.backend.Count("FetchLeaderboard"), fetched);

    b.board->UpdateLeaderboard("Trivolta");
    b.Run();
    // Page 1 starts at index 1 * 7 = 7 in both seasons. The number of earlier calls serves as the
    // index of the first new one.
    EXPECT_EQ(b.Args("FetchLeaderboard")[fetched], json::array({"Trivolta", 7, 7, nullptr}));
    EXPECT_EQ(b.Args("FetchLeaderboard")[fetched + 1], json::array({"Trivolta", 7, 7, 0}));
    EXPECT_EQ(b.Rows(), std::vector<std::optional<Row>>(7)) << "the page after a full last page is empty";
    EXPECT_EQ(b.Rows(true)[0], Player(8, 1000));
    EXPECT_EQ(b.board->leaderCount, 1);
    b.board->PageUp();
    EXPECT_EQ(b.board->page, 1);
    b.board->PageDown();
    b.board->UpdateLeaderboard("Trivolta");
    b.Run();
    EXPECT_EQ(b.Rows()[6], Player(7, 1001));
}

TEST(LeaderboardManager, AFailedPageRepeatsTheWholeRefreshWithItsVersion) {
    MainBoard b;
    b.standings.Set("Trivolta", 2, 1);
    // The two failures are used up in order, so the first two page requests fail and the third one
    // answers.
    b.backend.fetchLeaderboard.FailOnce({services::ErrorCode::TimedOut, "slow"});
    b.backend.fetchLeaderboard.FailOnce({services::ErrorCode::ServerError, "down"});
    b.Run(3);
    EXPECT_EQ(b.Args("FetchLeaderboard")[1], json::array({"Trivolta", 0, 7, nullptr}));
    b.world.Advance(1);
    EXPECT_EQ(b.Rows()[0], Player(1, 1002));
    // Three attempts at the current season plus one fetch of the previous season make 3 + 1 = 4.
    EXPECT_EQ(b.backend.Count("FetchLeaderboardAroundPlayer"), 4u) << "the own row again with each page";

    b.backend.fetchLeaderboard.FailOnce({services::ErrorCode::ServerError, "down"});
    b.board->UpdateLeaderboard("Trivolta", 1);
    b.world.Advance(1);
    auto args = b.Args("FetchLeaderboard");
    EXPECT_EQ(args[args.size() - 2], json::array({"Trivolta", 0, 7, 1}));
    EXPECT_EQ(args.back(), json::array({"Trivolta", 0, 7, 1}))
        << "no current-season refresh from the previous one";
}

TEST(LeaderboardManager, OwnRowFailuresFallBackToTheProfileOnceAndAFailedProfileLeavesTheRowLoading) {
    MainBoard b;
    b.standings.Set("Trivolta", 1, 3, 0);
    // Any value but 0 works here: the check below then proves that the fallback writes the field.
    b.board->value = 5;
    b.backend.fetchLeaderboardAroundPlayer.FailOnce({services::ErrorCode::ServerError, "no own row"});
    b.Run();
    EXPECT_EQ(Shown(b.board->ownLeaderSlot), (Row{"Jugador", "0", "-"}));
    EXPECT_EQ(b.board->value, 0);
    EXPECT_TRUE(b.world.LogContains("no own row"));
    b.world.Advance(2);
    EXPECT_EQ(b.backend.Count("FetchLeaderboardAroundPlayer"), 2u) << "one per season, no repeat";

    b.board->ResetLeader();
    // An answer without entries is no error, yet it leads to the profile as well. The profile
    // fails this time, so nothing can fill the row.
    b.backend.fetchLeaderboardAroundPlayer.Succeed({});
    b.backend.fetchPlayerProfile.Fail({services::ErrorCode::ServerError, "no profile"});
    b.board->GetPlayerScore("Trivolta");
    b.world.Advance(2);
    EXPECT_TRUE(test::Loading(b.board->ownLeaderSlot));
    EXPECT_TRUE(b.world.LogContains("no profile"));
}

TEST(LeaderboardManager, OnlyTheNewestRefreshFillsTheRows) {
    MainBoard b;
    // Fourteen players fill both pages, so PageUp() is allowed and a wrong answer is easy to see:
    // page 1 would put rank 8 with 7000 points in the first row.
    b.standings.Set("Trivolta", 0, 14);
    b.Run();
    b.backend.fetchLeaderboard.Hold();
    b.board->PageUp();
    b.board->UpdateLeaderboard("Trivolta");  // page 1
    b.board->PageDown();
    b.board->UpdateLeaderboard("Trivolta");  // page 0 again
    ASSERT_EQ(b.backend.heldNames(), (std::vector<std::string>{"FetchLeaderboard", "FetchLeaderboard"}));
    // The page 0 answer arrives first and the older page 1 answer after it, so a component that
    // simply took the last arrival would end on the wrong page.
    b.backend.ReleaseAll(/*newestFirst=*/true);
    b.backend.fetchLeaderboard.Hold(false);
    b.Run();
    EXPECT_EQ(b.Rows()[0], Player(1, 14000)) << "the late page-1 answer is dropped";
}

TEST(LeaderboardManager, DisablingResetsOnlyTheCurrentSeasonAndEnablingFetchesNothing) {
    MainBoard b;
    b.standings.Set("Trivolta", 1, 2);
    b.standings.Set("Trivolta", 0, 2);
    b.Run();
    const size_t fetched = b.backend.calls().size();
    b.board->gameObject()->SetActive(false);
    // Two ranked players left five of these slots hidden, so the reset has to turn slots on as
    // well as mark them as loading.
    for (auto* slot : b.board->leaderSlots) {
        EXPECT_TRUE(slot->gameObject()->activeSelf());
        EXPECT_TRUE(test::Loading(slot));
    }
    EXPECT_EQ(Shown(b.board->leaderSlots[0]), Player(1, 2001)) << "texts stay";
    EXPECT_TRUE(test::Loading(b.board->ownLeaderSlot));
    EXPECT_FALSE(test::Loading(b.board->oldLeaderSlots[0]));
    EXPECT_FALSE(b.board->oldLeaderSlots[5]->gameObject()->activeSelf());
    b.board->gameObject()->SetActive(true);
    b.Run();
    EXPECT_EQ(b.backend.calls().size(), fetched);
}
