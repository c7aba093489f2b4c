/*
 * Enrolling the player sends a zero score through SetScoreWithoutTickets, first for the statistic
 * "Trivolta" and then for the challenges that the title data marks as having a board. The tests
 * script a fake back end through Enrolment, call AddToLeaderBoard, run a few frames for the
 * replies and compare the recorded calls. Scripts have to be set before AddToLeaderBoard, since
 * its requests start there.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/leaderboards/AddPlayerToLeaderboard.h"
#include "services/Error.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using game::AddPlayerToLeaderboard;
using nlohmann::json;

namespace {

// The challenge without a board stands in the middle, so a filter that stopped at it would miss
// "Gol de Oro".
const char* kChallenges = R"({"Items": [
    {"Nombre": "Café Aurora", "TieneLeaderboard": true},
    {"Nombre": "Noche de Cine", "TieneLeaderboard": false},
    {"Nombre": "Gol de Oro", "TieneLeaderboard": true}]})";

// A plain struct instead of a test fixture, so that the table test can build a fresh back end and
// world for each case.
struct Enrolment {
    test::FakeGameBackend backend;
    test::World world;
    AddPlayerToLeaderboard* enrol = nullptr;
    Enrolment() {
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        world.Load([&](engine::Scene&) {
            enrol = engine::GameObject::Create("Inscripcion")->AddComponent<AddPlayerToLeaderboard>();
        });
    }
    // Lists the arguments of calls in the order they were made, failed ones included.
    [[nodiscard]] std::vector<json> Enrolled() const {
        std::vector<json> args;
        for (const auto& call : backend.CallsTo("SetScoreWithoutTickets")) args.push_back(call.args[0]);
        return args;
    }
};

json On(const std::string& statistic) {
    return {{"Leaderboardname", statistic}, {"Playerscore", 0}};
}

}  // namespace

TEST(AddPlayerToLeaderboard, EnrolsOnTheMainStatisticThenOnEveryChallengeWithABoardInOrder) {
    Enrolment e;
    e.backend.titleData = {{"DesafiosDisponibles", kChallenges}};
    e.enrol->AddToLeaderBoard();
    e.world.Frames(3);
    EXPECT_EQ(e.Enrolled(), (std::vector<json>{On("Trivolta"), On("Café Aurora"), On("Gol de Oro")}));
    // The challenge without a board is not enrolled, but it stays in the parsed list at its own
    // index.
    ASSERT_EQ(e.enrol->challenges.size(), 3u);
    EXPECT_EQ(e.enrol->challenges[1].Nombre, "Noche de Cine");
}

TEST(AddPlayerToLeaderboard, StopsAfterTheMainStatisticWithoutChallengesOrSessionAndLogsFailedCalls) {
    struct Case {
        const char* what;
        bool signedIn;
        services::TextMap titleData;
        bool titleDataFails;
        const char* logged;
        size_t failed;
    };
    // A null text means that no log line is expected, and the last number is how many enrolments
    // fail.
    for (const Case& c : std::vector<Case>{
             {"no challenge key", true, {{"Banner", "{}"}}, false, "No Data", 0},
             {"no title data", true, {}, false, "No Data", 0},
             {"title data fails", true, {}, true, nullptr, 0},
             {"no session", false, {{"DesafiosDisponibles", kChallenges}}, false, "TEST: Failed", 1},
         }) {
        Enrolment e;
        e.backend.signedIn = c.signedIn;
        e.backend.titleData = c.titleData;
        if (c.titleDataFails) e.backend.fetchTitleData.Fail({services::ErrorCode::ServerError, "down"});
        e.enrol->AddToLeaderBoard();
        e.world.Frames(3);
        // The main enrolment is attempted in each case, even without a session, where it fails and
        // the title data is never requested.
        EXPECT_EQ(e.Enrolled(), std::vector<json>{On("Trivolta")}) << c.what;
        EXPECT_EQ(e.backend.Count("FetchTitleData"), c.signedIn ? 1u : 0u) << c.what;
        if (c.logged) {
            EXPECT_TRUE(e.world.LogContains(c.logged)) << c.what;
        }
        EXPECT_EQ(e.world.LogCount("TEST: Failed"), c.failed) << c.what;
    }
}

TEST(AddPlayerToLeaderboard, AFailedEnrolmentIsLoggedAndTheOthersGoOn) {
    Enrolment e;
    e.backend.titleData = {{"DesafiosDisponibles", kChallenges}};
    // The single failure hits the first call, for "Trivolta". The two challenges still follow,
    // making 3 calls; a repeat would make 4.
    e.backend.ServerFunction("SetScoreWithoutTickets")
        .FailOnce({services::ErrorCode::HttpStatus, "StatisticNotFound", 404});
    e.enrol->AddToLeaderBoard();
    e.world.Frames(3);
    EXPECT_EQ(e.world.LogCount("TEST: Failed"), 1u);
    EXPECT_EQ(e.Enrolled().size(), 3u);
    EXPECT_EQ(e.backend.Count("SetScoreWithoutTickets"), 3u) << "not repeated";
}
