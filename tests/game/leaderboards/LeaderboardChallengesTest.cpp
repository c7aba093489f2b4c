/*
 * A challenge board pages through one statistic, taking as many entries per request as it has
 * rows, and shows the player's own entry in a separate row. ChallengeBoard connects it to scripted
 * standings; tests fill these with Set, call Bind to show a challenge and press the buttons to
 * turn pages. Frames must run after each action so that replies reach the rows before they are
 * checked. Failed requests are repeated, which needs longer stretches of simulated time.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardChallenges.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "services/Error.h"
#include "support/World.h"

using game::LeaderboardChallenges;
using nlohmann::json;
using test::Row;
using test::Shown;

namespace {

// Also the expected page size, since the board takes its request count from its number of rows.
constexpr int kRows = 5;

// The standings are declared before the world, so they outlive the board that sends requests to
// them.
struct ChallengeBoard {
    test::FakeGameBackend backend;
    test::Standings standings;
    test::World world;
    LeaderboardChallenges* board = nullptr;

    ChallengeBoard() {
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        standings.Install(backend);
        world.Load([&](engine::Scene&) {
            auto* object = engine::GameObject::Create("Ranking Desafios");
            board = object->AddComponent<LeaderboardChallenges>();
            board->leaderSlots = test::MakeSlots("Fila ", object, kRows);
            board->ownLeaderSlot = test::MakeSlot("Propia", object);
            board->challengeUpButton =
                engine::GameObject::Create("Siguiente", object->transform())->AddComponent<engine::Button>();
            board->challengeDownButton =
                engine::GameObject::Create("Anterior", object->transform())->AddComponent<engine::Button>();
            board->selectedChallenge =
                engine::GameObject::Create("Imagen", object->transform())->AddComponent<engine::RawImage>();
            board->selectedChallengeName =
                engine::GameObject::Create("Titulo", object->transform())->AddComponent<engine::Text>();
        });
        // Lets the component start before a test acts, so the first test can show that starting
        // alone sends no request.
        world.Frames(2);
    }
    // The three steps show the title, attach the page buttons to this challenge and request its
    // entries. The name must be the same in all three, or the buttons would page through another
    // board.
    void Bind(const std::string& challenge) {
        board->SetChallengeShowup(challenge, nullptr);
        board->SetChallengeButtons(challenge);
        board->UpdateLeaderboard(challenge);
        world.Frames(3);
    }
    [[nodiscard]] json LastPage() const { return backend.Last("FetchLeaderboard")->args; }
};

}  // namespace

TEST(LeaderboardChallenges, StartsEmptyAndShowsTheBoundChallengeInPagesOfItsRowCount) {
    ChallengeBoard b;
    EXPECT_TRUE(b.backend.calls().empty());
    // Seven players with the own entry at index 6: the last place, shown as rank 7 with 1000 * (7
    // - 6) = 1000 points.
    b.standings.Set("Cine", 0, 7, 6);
    b.Bind("Cine");
    EXPECT_EQ(b.board->selectedChallengeName->text(), "Cine");
    // Statistic, first position, count and version; null leaves the version to the back end.
    EXPECT_EQ(b.LastPage(), json::array({"Cine", 0, kRows, nullptr}));
    EXPECT_EQ(b.backend.Last("FetchLeaderboardAroundPlayer")->args, json::array({"Cine", 1, nullptr}));
    EXPECT_EQ(b.board->leaderCount, kRows);
    EXPECT_EQ(Shown(b.board->leaderSlots[0]), (Row{"Jugador 1", "7000", "1"}));
    EXPECT_EQ(Shown(b.board->ownLeaderSlot), (Row{"Yo", "1000", "7"}));

    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    // Page 1 starts at 1 * 5 = position 5.
    EXPECT_EQ(b.LastPage(), json::array({"Cine", kRows, kRows, nullptr}));
    // Positions 5 and 6 remain of 7, so two rows are filled and the third is hidden.
    EXPECT_EQ(b.board->leaderCount, 2) << "no one added";
    EXPECT_EQ(Shown(b.board->leaderSlots[1]), (Row{"Yo", "1000", "7"}));
    EXPECT_FALSE(Shown(b.board->leaderSlots[2]));
    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    EXPECT_EQ(b.board->page, 1) << "a page that was not full ends the board";
    // Two presses with no frame between them: the first goes back to page 0 and the second must
    // not go below it.
    b.board->challengeDownButton->Press();
    b.board->challengeDownButton->Press();
    b.world.Frames(3);
    EXPECT_EQ(b.board->page, 0);
}

TEST(LeaderboardChallenges, AnotherChallengeStartsOnItsFirstPageAndOnlyItsControlsStayBound) {
    ChallengeBoard b;
    // Twenty entries fill four pages of 5, so both steps forward are allowed. "Gol" has 3 and
    // never fills its first page.
    b.standings.Set("Cine", 0, 20);
    b.standings.Set("Gol", 0, 3);
    b.Bind("Cine");
    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    ASSERT_EQ(b.board->page, 2);

    b.Bind("Gol");
    EXPECT_EQ(b.board->page, 0);
    EXPECT_EQ(b.LastPage(), json::array({"Gol", 0, kRows, nullptr}));
    EXPECT_EQ(b.board->leaderCount, 3);
    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    EXPECT_EQ(b.board->page, 0) << "a page that was not full refuses the next one";
    b.board->challengeDownButton->Press();
    b.world.Frames(3);
    EXPECT_EQ(b.board->page, 0);
    // Cine made three requests for pages 0 to 2 and binding Gol made one; the two presses that
    // left the page at 0 account for the other two. Cine listeners still attached would have
    // raised the count.
    EXPECT_EQ(b.backend.Count("FetchLeaderboard"), 6u) << "the Cine listeners are gone";
    // Binding the same challenge again keeps its page.
    b.Bind("Cine");
    b.board->challengeUpButton->Press();
    b.world.Frames(3);
    b.Bind("Cine");
    EXPECT_EQ(b.board->page, 1);
}

TEST(LeaderboardChallenges, EveryFailedRequestIsRepeated) {
    ChallengeBoard b;
    b.standings.Set("Cine", 0, 2, 1);
    b.backend.fetchLeaderboard.FailOnce({services::ErrorCode::ServerError, "down"});
    b.backend.fetchLeaderboardAroundPlayer.FailOnce({services::ErrorCode::ServerError, "own down"});
    // A value other than 0, so that the check below shows it was really reset.
    b.board->value = 3;
    b.Bind("Cine");
    b.world.Advance(2);
    EXPECT_EQ(b.board->value, 0);
    // One failure and one successful repeat.
    EXPECT_EQ(b.backend.Count("FetchLeaderboard"), 2u);
    // The failed own-entry request leads to one profile request, so the row has something to show
    // until the repeat succeeds.
    EXPECT_EQ(b.backend.Count("FetchPlayerProfile"), 1u) << "the profile fallback";
    EXPECT_EQ(Shown(b.board->leaderSlots[0]), (Row{"Jugador 1", "2000", "1"}));
    // The fallback has no rank or score, so the real entry must replace it: index 1 of 2 gives
    // 1000 points and rank 2.
    EXPECT_EQ(Shown(b.board->ownLeaderSlot), (Row{"Yo", "1000", "2"}))
        << "the repeated own row wins over the fallback";
    EXPECT_TRUE(b.world.LogContains("own down"));

    // Not ranked on this board: the profile is asked for until it answers.
    b.standings.Set("Gol", 0, 2);
    // With no own index set, the own-entry reply for Gol is empty, which is a success but leads to
    // the profile as well.
    b.backend.fetchPlayerProfile.FailOnce({services::ErrorCode::ServerError, "profile down"});
    b.backend.fetchPlayerProfile.FailOnce({services::ErrorCode::ServerError, "profile down"});
    b.Bind("Gol");
    b.world.Advance(2);
    // The count runs on from the first part: 1 earlier, 2 failures and 1 success make 4.
    EXPECT_EQ(b.backend.Count("FetchPlayerProfile"), 4u);
    // The name comes from the profile; 0 and "-" mark a player without a score or rank here.
    EXPECT_EQ(Shown(b.board->ownLeaderSlot), (Row{"Jugador", "0", "-"}));
    EXPECT_EQ(b.world.LogCount("profile down"), 2u);
}

TEST(LeaderboardChallenges, DisablingPutsEveryRowBackIntoItsLoadingState) {
    ChallengeBoard b;
    // One entry for five rows, so rows 1 to 4 are hidden before the board is disabled.
    b.standings.Set("Cine", 0, 1);
    b.Bind("Cine");
    ASSERT_FALSE(Shown(b.board->leaderSlots[3]));
    b.board->gameObject()->SetActive(false);
    for (auto* slot : b.board->leaderSlots) {
        // Rows hidden by a short page must be active again, or they would be missing when the
        // board is next opened.
        EXPECT_TRUE(slot->gameObject()->activeSelf());
        EXPECT_TRUE(test::Loading(slot));
    }
    EXPECT_TRUE(test::Loading(b.board->ownLeaderSlot));
}
