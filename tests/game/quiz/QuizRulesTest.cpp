/*
 * Checks the quiz's free-standing rules: which questions a game gets, how answers are shuffled,
 * what a score submission contains, how its reply is read, and what the timer prints. Each test
 * calls the rule directly with small literal inputs, with no scene or service. The tests that
 * depend on chance set the shared random state before their first draw and then let it run on
 * through their rounds, so their bounds are met or missed the same way on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
// Replaces whole names only. "Geografía" becomes "Geografia", while "Astrología" and "historia"
// come back unchanged, so neither equals an entry of kCategories.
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

TEST(BalancedSelection, TakesTheCategoriesInTurnSkipsOthersAndNeverRepeats) {
    // Six of the eight can be chosen: h1 to h3, g1 and g2 (with and without the accent) and m1. x1
    // has a foreign category and h4 differs in its capital letter, because category names are
    // compared exactly once the accents are gone.
    const std::vector<Q> bank{{"h1", "Historia"},  {"h2", "Historia"},   {"h3", "Historia"},
                              {"g1", "Geografía"}, {"x1", "Astrología"}, {"m1", "Música"},
                              {"g2", "Geografia"}, {"h4", "historia"}};
    engine::Random::InitState(1);
    // All six of the three categories, whatever the order.
    auto all = Ids(game::BuildBalancedSelection(bank, kCategories, 10, StripAccents));
    // The selection order is random, so the ids are sorted before they are compared with a fixed
    // list. Asking for 10 with six available yields six, with none repeated to fill up.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"g1", "g2", "h1", "h2", "h3", "m1"}));
    // Four: one of each category first, then one more.
    for (int round = 0; round < 50; ++round) {
        // The first letter of an id stands for its category. Four picks over three categories must
        // split 2+1+1, hence three keys and no count above 2.
        std::map<std::string, int> per;
        for (auto& id : Ids(game::BuildBalancedSelection(bank, kCategories, 4, StripAccents)))
            ++per[id.substr(0, 1)];
        EXPECT_EQ(per.size(), 3u);
        for (auto& [category, count] : per) EXPECT_LE(count, 2) << category;
    }
    EXPECT_TRUE(
        game::BuildBalancedSelection(std::vector<Q>{{"x", "Otra"}}, kCategories, 10, StripAccents).empty());
    EXPECT_TRUE(game::BuildBalancedSelection(std::vector<Q>{}, kCategories, 10, StripAccents).empty());
}

// Ten categories of 75 questions in bank order, a game of 10: every game asks each category once,
// and the games do not repeat each other's questions in the same order.
TEST(BalancedSelection, AGameOfTenOverTenCategoriesAsksEachOnceAndGamesDiffer) {
    const std::array<std::string, 10> ten{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    std::vector<Q> bank;
    // Ids run from "A0" to "J74", 750 in all, so the first letter again gives the category.
    for (const auto& c : ten)
        for (int i = 0; i < 75; ++i) bank.push_back({c + std::to_string(i), c});
    engine::Random::InitState(9);
    std::set<std::vector<std::string>> games;
    std::set<std::string> firsts;
    for (int game = 0; game < 20; ++game) {
        const auto ids =
            Ids(game::BuildBalancedSelection(bank, ten, 10, [](const std::string& s) { return s; }));
        std::set<std::string> categories;
        for (const auto& id : ids) categories.insert(id.substr(0, 1));
        // A game has at most ten questions, so ten distinct categories leave exactly one question
        // for each.
        EXPECT_EQ(categories.size(), 10u) << "game " << game;
        games.insert(ids);
        firsts.insert(ids[0].substr(0, 1));
    }
    EXPECT_EQ(games.size(), 20u);
    // Taking the categories in turn must not mean starting with "A" every time: 20 games have to
    // open with at least four different ones.
    EXPECT_GT(firsts.size(), 3u) << "the first question is not always of the first category";
}

TEST(AnswerShuffle, EveryOrderOfFourComesUpAndTheFirstMayStay) {
    engine::Random::InitState(7);
    std::map<std::vector<int>, int> seen;
    // 2400 rounds over 24 orders make about 100 of each, so the bound of 50 leaves wide room for
    // chance but still catches a lopsided shuffle.
    for (int round = 0; round < 2400; ++round) {
        std::vector<int> v{0, 1, 2, 3};
        game::ForwardShuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 24u);
    for (auto& [order, count] : seen) EXPECT_GT(count, 50) << "order starting " << order[0];
    // A shuffle that moves every element along one cycle would reach only 6 orders and never this
    // one.
    EXPECT_TRUE(seen.contains({0, 1, 2, 3}));
}

TEST(ScoreSubmission, ArgumentCarriesTheListsAsSent) {
    // These fractions are exact in binary, so the float values print without stray digits. The
    // JSON object sorts its keys, which fixes the text being compared.
    const auto arg = ScoreSubmission::Argument("Trivolta", {1, 2, 1}, {12.5f, 3.25f, 0.0f});
    EXPECT_EQ(arg.dump(), R"({"Leaderboardname":"Trivolta","Racha":[1,2,1],"Tiempo":[12.5,3.25,0.0]})");
    EXPECT_EQ(ScoreSubmission::Argument("Cine", {}, {}).dump(),
              R"({"Leaderboardname":"Cine","Racha":[],"Tiempo":[]})");
}

TEST(ScoreSubmission, PointsRoundHalfToEvenAndMissingPartsStayEmpty) {
    const struct {
        double in;
        // Ties go to the even neighbour: 35.5 rises to 36 and 36.5 falls to 36. A value beyond the
        // int32 range, such as 1e12, stops at INT32_MAX.
        int32_t out;
    } cases[] = {{35.5, 36}, {36.5, 36}, {2.5, 2},   {-2.5, -2},
                 {2.4, 2},   {2.6, 3},   {100, 100}, {1e12, INT32_MAX}};
    for (auto c : cases) EXPECT_EQ(ScoreSubmission::RoundHalfEven(c.in), c.out) << c.in;

    auto parts =
        ScoreSubmission::ReadReply(nlohmann::json::parse(R"({"Puntos Base":100,"Puntos Tiempo":35.5})"));
    EXPECT_EQ(parts.base, 100);
    EXPECT_FALSE(parts.streak.has_value());
    EXPECT_EQ(parts.time, 36);
    // Text where a number belongs counts as a missing part and does not spoil the others: the
    // streak is still read as 20.
    parts = ScoreSubmission::ReadReply(nlohmann::json::parse(R"({"Puntos Base":"mucho","Puntos Racha":20})"));
    EXPECT_FALSE(parts.base.has_value());
    EXPECT_EQ(parts.streak, 20);
    parts = ScoreSubmission::ReadReply(nlohmann::json());
    EXPECT_FALSE(parts.base || parts.streak || parts.time);
}

TEST(TimerText, MinutesFromSixtyWholeSecondsBelowEmptyWhenUp) {
    const struct {
        float in;
        // From 60 up the fraction is dropped, so 600.9 gives "10:00"; below 60 it is rounded, so
        // 59.6 gives "60" and not "01:00". Hours are dropped too: 3725 seconds are 62 minutes and
        // 5 seconds, shown as "02:05". Zero and less give no text, though 0.4 still shows "0".
        const char* out;
    } cases[] = {{90, "01:30"}, {60, "01:00"}, {59.6f, "60"}, {59.4f, "59"},   {15, "15"},
                 {0.4f, "0"},   {0, ""},       {-1, ""},      {3725, "02:05"}, {600.9f, "10:00"}};
    for (auto c : cases) EXPECT_EQ(game::TimerText::Format(c.in), c.out) << c.in;
}
