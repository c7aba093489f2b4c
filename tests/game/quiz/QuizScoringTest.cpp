/*
 * Plays the end of a quiz against a fake back end and fake analytics. Answers fill the quiz's
 * streak and time lists, End sends them as the argument of "NewScoreSystem", and the reply, which
 * arrives as frames run, becomes the shown score, the endGame event and the analytics entries.
 * Replies are queued on the fake before End is called, so each test decides what the quiz hears
 * and in which order. The tests then compare the recorded calls and events with the quiz's public
 * fields.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/quiz/QuestionAnswered.h"
#include "services/Error.h"
#include "services/Services.h"
#include "support/EventRecorder.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::ChallengeInformation;
using game::QuestionAnswered;
using game::Singleton;
using game::UserData;
using Json = nlohmann::json;
using services::AnalyticsParameter;

namespace {
// One quiz with everything it talks to. Members are destroyed in reverse order, so the world,
// declared after the fakes and the settings, goes first, while the things its components point to
// still exist.
struct Scoring {
    test::EventRecorder events;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    ChallengeInformation settings;
    test::World world;
    QuestionAnswered* quiz = nullptr;

    explicit Scoring(ChallengeInformation info) : settings(std::move(info)) {
        // The fakes go in before the scene is loaded, so a component that looks for a service
        // while it is being created already finds them.
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        world.Load([&](Scene&) {
            quiz = GameObject::Create("Quiz")->AddComponent<QuestionAnswered>();
            // The quiz keeps a pointer to this fixture's own copy of the settings, not to the
            // caller's object.
            quiz->levelInfo = &settings;
        });
        events.Watch("endGame", quiz->endGame);
        world.Frames(1);
    }
    // Repeats what the game does for each answer: a right one extends the streak, records a time
    // bonus of 7.5 and raises the total, a wrong one only resets the streak. {true, true, false,
    // true} therefore leaves the streaks 1, 2, 1 and three bonuses.
    void Answer(std::initializer_list<bool> rights) {
        for (bool right : rights) {
            if (right) {
                quiz->Combo();
                quiz->IncreaseTimerBonus(7.5f);
                ++quiz->totalCorrectAnswers;
            } else {
                quiz->totalCorrectAnswersStrike = 0;
            }
        }
    }
    // Copies the first argument of every score call made so far. The result does not grow by
    // itself, so ask again after running more frames.
    std::vector<Json> Submissions() const {
        std::vector<Json> out;
        for (auto& c : backend.CallsTo("NewScoreSystem")) out.push_back(c.args[0]);
        return out;
    }
};

// Starts from the stock challenge settings and replaces only the fields that these tests depend
// on.
ChallengeInformation Challenge(std::string name, bool leaderboard, int reward = 3) {
    ChallengeInformation info = ChallengeInformation::Challenge();
    info.challengeName = std::move(name);
    info.hasLeaderboard = leaderboard;
    info.ticketReward = reward;
    info.totalQuestions = 5;
    return info;
}
}  // namespace

TEST(QuizScoring, EndSubmitsUnderTheRightNamesOnce) {
    const struct {
        ChallengeInformation info;
        // The leaderboard names expected in the submissions, one entry for each call.
        std::vector<std::string> names;
    } cases[] = {
        {[] {
             auto t = ChallengeInformation::Trivolta();
             t.totalQuestions = 10;
             return t;
         }(),
         {"Trivolta"}},
        {[] {
             auto t = ChallengeInformation::Trivolta();
             // With a leaderboard the main game is submitted twice under the same name, without
             // one just once. A challenge is submitted once either way.
             t.hasLeaderboard = true;
             return t;
         }(),
         {"Trivolta", "Trivolta"}},
        {Challenge("Cine", true), {"Cine"}},
        {Challenge("Cine", false), {"Cine"}},  // scored and paid, though it ranks nobody
    };
    for (const auto& c : cases) {
        Scoring s(c.info);
        s.Answer({true, true, false, true});
        s.quiz->End();
        // The second call must add nothing; the names are gathered after both, so a repeat would
        // show up as an extra entry.
        s.quiz->End();
        std::vector<std::string> names;
        for (auto& arg : s.Submissions()) {
            names.push_back(arg["Leaderboardname"]);
            // One entry per correct answer, holding the length of the streak at that moment. The
            // wrong answer adds no entry and makes the next one start at 1 again.
            EXPECT_EQ(arg["Racha"], Json({1, 2, 1}));
            EXPECT_EQ(arg["Tiempo"], Json({7.5, 7.5, 7.5}));
        }
        EXPECT_EQ(names, c.names) << c.info.challengeName;
    }
}

TEST(QuizScoring, AGameWithoutCorrectAnswersSubmitsEmptyLists) {
    Scoring s(ChallengeInformation::Trivolta());
    s.Answer({false, false});
    s.quiz->End();
    ASSERT_EQ(s.Submissions().size(), 1u);
    EXPECT_EQ(s.Submissions()[0].dump(), R"({"Leaderboardname":"Trivolta","Racha":[],"Tiempo":[]})");
}

TEST(QuizScoring, TheFirstReplyIsShownAndLoggedAndLaterOnesAreIgnored) {
    auto main = ChallengeInformation::Trivolta();
    main.totalQuestions = 10;
    main.hasLeaderboard = true;
    Scoring s(main);
    // A main game with a leaderboard sends two submissions, so two replies are queued. The first
    // gives 100 + 36 (35.5 rounded) = 136; if the 999 of the second were added or took its place,
    // the score check would fail.
    s.backend.ServerFunction("NewScoreSystem")
        .SucceedOnce(Json{{"Puntos Base", 100}, {"Puntos Tiempo", 35.5}});
    s.backend.ServerFunction("NewScoreSystem").SucceedOnce(Json{{"Puntos Base", 999}});
    s.Answer({true, false, true});
    s.quiz->End();
    s.world.Frames(2);
    EXPECT_FLOAT_EQ(s.quiz->acumulatedScore, 136);
    EXPECT_EQ(s.events.Count("endGame"), 1u);
    ASSERT_EQ(s.analytics.names(), std::vector<std::string>{"challenge_end"})
        << "the main game gains no tickets";
    const auto& p = s.analytics.events[0].parameters;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].name, "date_and_time");
    // The parameter named "x" is built only to wrap the expected text in the same value type; the
    // name was compared on the line before. The time comes from the world's clock, so both sides
    // read the same moment.
    EXPECT_EQ(p[0].value, (AnalyticsParameter("x", s.world.clock().UtcNow().ToLocalTime().ToString()).value));
    // Two right answers out of the ten questions set above; the wrong one does not count.
    EXPECT_EQ(p[1], AnalyticsParameter("status", "2/10"));
    EXPECT_EQ(p[2], AnalyticsParameter("points_amount", 136.0));
    EXPECT_EQ(p[3], AnalyticsParameter("challenge_name", "Trivolta"));
}

TEST(QuizScoring, AChallengeLogsItsTicketGain) {
    Scoring s(Challenge("Cine", true, 4));
    // The record promises 4; the back end paid 3, and 3 is what Home animates.
    std::vector<int> paid;
    s.quiz->ticketsPaid.AddListener([&paid](int tickets) { paid.push_back(tickets); });
    // The score is 10 + 2 + 3 = 15. "Tickets" travels in the same reply but is not part of the
    // points.
    s.backend.ServerFunction("NewScoreSystem")
        .Succeed(Json{{"Puntos Base", 10}, {"Puntos Racha", 2}, {"Puntos Tiempo", 3}, {"Tickets", 3}});
    // No question was answered, yet the game is still submitted and its tickets are paid.
    s.quiz->End();
    s.world.Frames(2);
    ASSERT_EQ(s.analytics.names(), (std::vector<std::string>{"challenge_end", "gain_tickets"}));
    const auto& p = s.analytics.events[1].parameters;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "date_and_time");
    EXPECT_EQ(p[1], AnalyticsParameter("amount", 3));
    EXPECT_EQ(paid, std::vector<int>{3});
    EXPECT_EQ(p[2], AnalyticsParameter("source", "Cine"));
    EXPECT_FLOAT_EQ(s.quiz->acumulatedScore, 15);
}

TEST(QuizScoring, AChallengeScoreWaitsForTheWriteThatOpenedItsGame) {
    // The write that opens a challenge game is still on its way (a slow network, or a game answered
    // faster than the round trip): a score sent now would reach a back end that knows no open game.
    Scoring s(Challenge("Cine", true, 4));
    UserData* data = nullptr;
    // This second scene has the user data that the fixture's own scene lacks. The quiz pointer
    // moves to the new component, whose endGame the recorder does not watch, so this test looks at
    // submissions and score only.
    s.world.Load([&](Scene&) {
        auto* context = GameObject::Create("Singleton");
        context->AddComponent<Singleton>();
        data = GameObject::Create("DataUser", context->transform())->AddComponent<UserData>();
        s.quiz = GameObject::Create("Quiz")->AddComponent<QuestionAnswered>();
        s.quiz->levelInfo = &s.settings;
    });
    // The hold must be in place before the write starts, or the write would be answered and there
    // would be nothing to wait for.
    s.backend.ServerFunction("UpdateInternalData").Hold();
    data->UpdateInternalValue("Cine", "1");
    s.backend.ServerFunction("NewScoreSystem").Succeed(Json{{"Puntos Base", 10}, {"Tickets", 4}});
    s.quiz->End();
    s.world.Frames(5);
    // Five frames after End the score is still kept back; it goes out only once the held write has
    // been answered.
    EXPECT_TRUE(s.Submissions().empty());
    ASSERT_TRUE(s.backend.Release("UpdateInternalData"));
    s.world.Frames(5);
    EXPECT_EQ(s.Submissions().size(), 1u);
    EXPECT_FLOAT_EQ(s.quiz->acumulatedScore, 10);
}

TEST(QuizScoring, AFailedSubmissionIsRepeatedAndThePointsAppearOnce) {
    Scoring s(ChallengeInformation::Trivolta());
    // Two failures of different kinds and then a success make three calls. The event, the log
    // entry and the 50 points must each come from the last one alone.
    s.backend.ServerFunction("NewScoreSystem").FailOnce({services::ErrorCode::ConnectionFailed, "refused"});
    s.backend.ServerFunction("NewScoreSystem").FailOnce({services::ErrorCode::ServerError, "boom"});
    s.backend.ServerFunction("NewScoreSystem").Succeed(Json{{"Puntos Base", 50}});
    s.Answer({true});
    s.quiz->End();
    // Repeats may wait between attempts, so time is moved forward here and not just a frame or
    // two.
    s.world.Advance(3);
    EXPECT_EQ(s.Submissions().size(), 3u);
    EXPECT_EQ(s.events.Count("endGame"), 1u);
    EXPECT_FLOAT_EQ(s.quiz->acumulatedScore, 50);
    EXPECT_EQ(s.analytics.Count("challenge_end"), 1u);
}
