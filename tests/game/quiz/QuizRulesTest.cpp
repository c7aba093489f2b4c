#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/quiz/AnswerShuffle.h"
#include "game/quiz/BalancedSelection.h"
#include "game/quiz/ScoreSubmission.h"
#include "game/quiz/TimerText.h"

using game::ScoreSubmission;

namespace {
struct Q {
    std::string id;
    std::string category;
};
const std::array<std::string, 3> kCategories{"Historia", "Geografia", "Musica"};
std::string StripAccents(const std::string& s) {
    std::string out = s;
    for (auto [from, to] : {std::pair{"Geografía", "Geografia"}, std::pair{"Música", "Musica"}})
        if (out == from) out = to;
    return out;
}
std::vector<std::string> Ids(const std::vector<Q>& qs) {
    std::vector<std::string> out;
    for (auto& q : qs) out.push_back(q.id);
    return out;
}
}  // namespace

TEST(BalancedSelection, GoesRoundTheCategoriesInOrderAndSkipsOthers) {
    const std::vector<Q> bank{{"h1", "Historia"}, {"h2", "Historia"}, {"h3", "Historia"}, {"g1", "Geografía"},
                              {"x1", "Astrología"}, {"m1", "Música"},  {"g2", "Geografia"}, {"h4", "historia"}};
    EXPECT_EQ(Ids(game::BuildBalancedSelection(bank, kCategories, 10, StripAccents)),
              (std::vector<std::string>{"h1", "g1", "m1", "h2", "g2", "h3"}));
    EXPECT_EQ(Ids(game::BuildBalancedSelection(bank, kCategories, 4, StripAccents)),
              (std::vector<std::string>{"h1", "g1", "m1", "h2"}));
    EXPECT_TRUE(game::BuildBalancedSelection(std::vector<Q>{{"x", "Otra"}}, kCategories, 10, StripAccents).empty());
    EXPECT_TRUE(game::BuildBalancedSelection(std::vector<Q>{}, kCategories, 10, StripAccents).empty());
}

TEST(AnswerShuffle, EveryOrderOfFourComesUpAndTheFirstMayStay) {
    engine::Random::InitState(7);
    std::map<std::vector<int>, int> seen;
    for (int round = 0; round < 2400; ++round) {
        std::vector<int> v{0, 1, 2, 3};
        game::ForwardShuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 24u);
    for (auto& [order, count] : seen) EXPECT_GT(count, 50) << "order starting " << order[0];
    EXPECT_TRUE(seen.contains({0, 1, 2, 3}));
}

TEST(ScoreSubmission, ArgumentCarriesTheListsAsSent) {
    const auto arg = ScoreSubmission::Argument("Trivolta", {1, 2, 1}, {12.5f, 3.25f, 0.0f});
    EXPECT_EQ(arg.dump(), R"({"Leaderboardname":"Trivolta","Racha":[1,2,1],"Tiempo":[12.5,3.25,0.0]})");
    EXPECT_EQ(ScoreSubmission::Argument("Cine", {}, {}).dump(), R"({"Leaderboardname":"Cine","Racha":[],"Tiempo":[]})");
}

TEST(ScoreSubmission, PointsRoundHalfToEvenAndMissingPartsStayEmpty) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{35.5, 36}, {36.5, 36}, {2.5, 2}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {100, 100}, {1e12, INT32_MAX}};
    for (auto c : cases) EXPECT_EQ(ScoreSubmission::RoundHalfEven(c.in), c.out) << c.in;

    auto parts = ScoreSubmission::ReadReply(nlohmann::json::parse(R"({"Puntos Base":100,"Puntos Tiempo":35.5})"));
    EXPECT_EQ(parts.base, 100);
    EXPECT_FALSE(parts.streak.has_value());
    EXPECT_EQ(parts.time, 36);
    parts = ScoreSubmission::ReadReply(nlohmann::json::parse(R"({"Puntos Base":"mucho","Puntos Racha":20})"));
    EXPECT_FALSE(parts.base.has_value());
    EXPECT_EQ(parts.streak, 20);
    parts = ScoreSubmission::ReadReply(nlohmann::json());
    EXPECT_FALSE(parts.base || parts.streak || parts.time);
}

TEST(TimerText, MinutesFromSixtyWholeSecondsBelowEmptyWhenUp) {
    const struct {
        float in;
        const char* out;
    } cases[] = {{90, "01:30"},  {60, "01:00"}, {59.6f, "60"}, {59.4f, "59"}, {15, "15"}, {0.4f, "0"},
                 {0, ""},        {-1, ""},      {3725, "02:05"}, {600.9f, "10:00"}};
    for (auto c : cases) EXPECT_EQ(game::TimerText::Format(c.in), c.out) << c.in;
}
