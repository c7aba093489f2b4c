/*
 * Drives the play button's entry into the main game over fakes of the backend and the analytics. A
 * press calls the server function, and a reply of true logs the entry, makes the main game current
 * and raises the play event; the player's statistics are then fetched for the start event. A reply
 * of false stops there. A failed call is repeated, whereas a failed statistics fetch is not.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/CurrentSettings.h"
#include "game/tickets/PlayGame.h"
#include "services/Error.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::ChallengeInformation;
using game::PlayGame;
using services::AnalyticsParameter;

namespace {
// The fakes come before the world and so are destroyed after it. The listener captures `this`, so
// an Entry must stay where it was built.
struct Entry {
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    PlayGame* play = nullptr;
    int played = 0;
    Entry() {
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        world.Load([&](Scene&) {
            play = GameObject::Create("Jugar")->AddComponent<PlayGame>();
            play->playEvent.AddPersistent([this] { ++played; });
        });
    }
};
}  // namespace

TEST(PlayGame, ATrueReplyLogsTheEntryMakesTheMainGameCurrentAndPlays) {
    Entry e;
    ChallengeInformation::Challenge().challengeName = "Cine";
    // Another challenge is made current first, so the later check proves a switch.
    game::CurrentSettings::Set(&ChallengeInformation::Challenge());
    e.backend.ServerFunction("JugarTrivolta").Succeed(true);
    // The wanted statistic is second in the list, so taking the first entry would report 5 points
    // instead of 420.
    e.backend.statistics = {{"Otra", 5, 0}, {"Trivolta", 420, 2}};
    e.play->PlayTrivolta();
    e.world.Frames(1);
    EXPECT_EQ(e.backend.Last("JugarTrivolta")->args[0], nullptr) << "no argument object";
    EXPECT_EQ(e.played, 1);
    EXPECT_EQ(game::CurrentSettings::Get(), &ChallengeInformation::Trivolta());
    Destroy(e.play->gameObject());  // the quiz scene replaces the home scene before the statistics arrive
    e.world.Frames(2);
    ASSERT_EQ(e.analytics.names(),
              (std::vector<std::string>{"Jugo Trivolta", "spent_tickets", "challenge_start"}));
    const auto& spent = e.analytics.events[1].parameters;
    ASSERT_EQ(spent.size(), 3u);
    EXPECT_EQ(spent[0].name, "date_and_time");
    EXPECT_EQ(spent[1], AnalyticsParameter("amount", 5));
    EXPECT_EQ(spent[2], AnalyticsParameter("source", "TrivoltaStart"));
    const auto& start = e.analytics.events[2].parameters;
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0].name, "date_and_time");
    EXPECT_EQ(start[1], AnalyticsParameter("challenge_name", "Trivolta"));
    EXPECT_EQ(start[2], AnalyticsParameter("init_total_points", 420));
    EXPECT_EQ(start[3], AnalyticsParameter("challenge_type", "CommonChallenge"));
}

TEST(PlayGame, AFalseReplyChangesNothingAndAFailedStatisticsFetchLogsNoStart) {
    Entry e;
    // False is a valid answer and not a failure, so it must not be repeated either.
    e.backend.ServerFunction("JugarTrivolta").SucceedOnce(false);
    e.play->PlayTrivolta();
    e.world.Frames(2);
    EXPECT_EQ(e.played, 0);
    EXPECT_TRUE(e.analytics.events.empty());

    e.backend.ServerFunction("JugarTrivolta").Succeed(true);
    e.backend.fetchPlayerStatistics.Fail({services::ErrorCode::ServerError, "down"});
    e.play->PlayTrivolta();
    e.world.Frames(3);
    EXPECT_EQ(e.played, 1);
    EXPECT_EQ(e.analytics.names(), (std::vector<std::string>{"Jugo Trivolta", "spent_tickets"}));
    EXPECT_EQ(e.backend.Count("FetchPlayerStatistics"), 1u) << "not repeated";
}

TEST(PlayGame, AFailedCallIsRepeatedAndADoubleTapPaysOnce) {
    Entry e;
    e.backend.ServerFunction("JugarTrivolta").FailOnce({services::ErrorCode::ConnectionFailed, "refused"});
    e.backend.ServerFunction("JugarTrivolta").FailOnce({services::ErrorCode::TimedOut, "slow"});
    e.backend.ServerFunction("JugarTrivolta").Succeed(true);
    e.play->PlayTrivolta();
    // Comes while the first press is still being answered and is ignored.
    e.play->PlayTrivolta();
    // Long enough for the refused call, the timed-out one and the third, which succeeds.
    e.world.Advance(2);
    e.play->PlayTrivolta();
    EXPECT_EQ(e.backend.Count("JugarTrivolta"), 4u) << "three for the first press, one for the last";
    // The last press has sent its call, but no frame has run since to deliver the reply.
    EXPECT_EQ(e.played, 1);
}
