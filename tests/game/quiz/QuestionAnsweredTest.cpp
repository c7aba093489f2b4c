/*
 * Checks how the quiz controller draws questions, wires the answer buttons, scores presses and
 * picks questions by category. The Quiz fixture builds a small scene, subscribes an event recorder
 * to the controller and runs one frame, so a test starts with the first question already on screen
 * unless the bank is empty. Tests then press buttons or call AskQuestion and read the result from
 * labels, recorded event names and the controller's public counters. That first draw happens
 * inside the constructor, so tests that fix the random seed do it before building the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuestionTimer.h"
#include "game/quiz/TypeWriterText.h"
#include "services/Services.h"
#include "support/EventRecorder.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::AnswerButtons;
using game::ChallengeInformation;
using game::QuestionAnswered;
using game::Questions;

namespace {
// The two tints differ, so a button's image colour tells which look was applied to it.
const Color kCorrect{0, 1, 0, 1};
const Color kWrong{1, 0, 0, 1};

// The wrong answers are built from the right one: "Lima" gives "Lima no", "Lima tampoco" and "Lima
// jamás". The four button texts are therefore distinct, and a test can work out the whole expected
// set from the right answer. The parameter right is copied rather than moved because it is used
// four times.
Questions Q(std::string text, std::string right, std::string category = "Historia") {
    return Questions{std::move(text),
                     right,
                     right + " no",
                     right + " tampoco",
                     right + " jamás",
                     std::move(category),
                     "",
                     "",
                     ""};
}

// The quiz screen's controller with four answer buttons, a question label, a category label and a
// timer, on its own settings; services are the fakes.
struct Quiz {
    // Members are destroyed in reverse order, so the world goes before the recorder, the fakes and
    // the settings. Keep world declared after them, because components in the scene hold pointers
    // to settings.
    test::EventRecorder events;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    ChallengeInformation settings;
    test::World world;
    // These pointers refer to components created during Load and stay null until then. The fixture
    // does not delete them.
    QuestionAnswered* quiz = nullptr;
    Text* question = nullptr;
    Text* category = nullptr;
    game::QuestionTimer* timer = nullptr;
    std::vector<AnswerButtons*> buttons;

    explicit Quiz(std::vector<Questions> bank, int totalQuestions = 10) {
        // Starts from a complete preset and overrides just the two values that the tests need
        // under their own control.
        settings = ChallengeInformation::Trivolta();
        settings.totalQuestions = totalQuestions;
        settings.questionTime = 15;
        // Installed before the scene loads, so components created there already find the fakes.
        // The last two slots are left null.
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        // The bank is captured by copy and the rest by reference, since the callback fills in the
        // fixture's own pointers.
        world.Load([&, bank](Scene&) {
            auto* root = GameObject::Create("Quiz");
            auto* label = GameObject::Create("Pregunta", root->transform());
            question = label->AddComponent<Text>();
            auto* writer = label->AddComponent<game::TypeWriterText>();
            writer->textLabel = question;
            category = GameObject::Create("Categoria", root->transform())->AddComponent<Text>();
            timer = GameObject::Create("Timer", root->transform())->AddComponent<game::QuestionTimer>();
            timer->levelInfo = &settings;
            quiz = root->AddComponent<QuestionAnswered>();
            // Four buttons match the one right and three wrong answers of a question. Their order
            // in the vector is creation order, which lets a test follow what a given position
            // shows.
            for (int i = 0; i < 4; ++i) {
                auto* o = GameObject::Create("Respuesta " + std::to_string(i), root->transform());
                auto* b = o->AddComponent<AnswerButtons>();
                b->buttonImage = o->AddComponent<Image>();
                b->button = o->AddComponent<Button>();
                b->buttonText = GameObject::Create("Texto", o->transform())->AddComponent<Text>();
                b->correctTint = kCorrect;
                b->wrongTint = kWrong;
                buttons.push_back(b);
            }
            quiz->buttons = buttons;
            quiz->typeWriter = writer;
            quiz->category = category;
            quiz->timerManager = timer;
            quiz->levelInfo = &settings;
            quiz->questions = bank;
        });
        // Subscribing has to wait until Load has created the controller, but must come before the
        // first frame, or startGame would be missed.
        events.Watch("questionAnswered", quiz->questionAnswered);
        events.Watch("correctAnswer", quiz->correctAnswer);
        events.Watch("wrongAnswer", quiz->wrongAnswer);
        events.Watch("startGame", quiz->startGame);
        events.Watch("endGame", quiz->endGame);
        // This frame raises startGame and makes the first draw.
        world.Frames(1);
    }

    // Returns the first match in creation order, so with duplicate texts the later button is not
    // reachable this way. Gives null when no button shows the text.
    AnswerButtons* ButtonWith(const std::string& text) {
        for (auto* b : buttons)
            if (b->text() == text) return b;
        return nullptr;
    }
    AnswerButtons* Right() { return ButtonWith(CurrentRight()); }
    // Compares texts, so a button that repeats the right answer is skipped as well.
    AnswerButtons* AWrongOne() {
        for (auto* b : buttons)
            if (b->text() != CurrentRight()) return b;
        return nullptr;
    }
    // Finds the current question by the text on the label. This needs question texts to be unique
    // within a bank and the label to hold the full, unaltered text; otherwise the result is empty
    // or belongs to another question.
    std::string CurrentRight() const {
        for (auto& q : quiz->questions)
            if (q.question == question->text()) return q.right;
        return {};
    }
};
}  // namespace

// Either question may come first, so the expected answers and category are derived from the one
// that was drawn. The Lima question has an empty category, for which the label must read
// "Categoria".
TEST(QuestionAnswered, StartRaisesStartGameThenShowsAQuestionWithItsFourAnswers) {
    Random::InitState(3);
    Quiz f({Q("¿Quién pintó el Guernica?", "Picasso", "Arte y Diseño"), Q("¿Capital de Perú?", "Lima", "")});
    EXPECT_EQ(f.events.names(), std::vector<std::string>{"startGame"});
    std::set<std::string> shown;
    for (auto* b : f.buttons) shown.insert(b->text());
    const std::string right = f.CurrentRight();
    // Stops the test here, because with an empty right answer the comparisons below would be
    // meaningless.
    ASSERT_FALSE(right.empty()) << "the question label shows the question unchanged";
    EXPECT_EQ(shown, (std::set<std::string>{right, right + " no", right + " tampoco", right + " jamás"}));
    EXPECT_EQ(f.category->text(), right == "Lima" ? "Categoria" : "Arte y Diseño");
}

// With a single question each draw must reuse it, so only the answer order can change. Under an
// even shuffle, the chance that some answer misses the first button in 40 draws is about 4 in
// 100,000, and the fixed seed makes the outcome repeatable.
TEST(QuestionAnswered, EachDrawOfAOneQuestionBankShufflesAfresh) {
    Random::InitState(11);
    Quiz f({Q("¿Río más largo de América?", "Amazonas", "Geografía")});
    std::set<std::string> firstButtonTexts;
    for (int i = 0; i < 40; ++i) {
        f.quiz->AskQuestion();
        EXPECT_EQ(f.question->text(), "¿Río más largo de América?");
        EXPECT_EQ(f.category->text(), "Geografía");
        firstButtonTexts.insert(f.buttons[0]->text());
    }
    EXPECT_EQ(firstButtonTexts.size(), 4u);
}

// Traces the streak over right, right, wrong, right. The right answers append 1, 2 and then 1
// again, because the wrong one resets the running streak to 0 and appends nothing. That leaves
// three entries in strikeCount, three bonuses and a total of 3.
TEST(QuestionAnswered, AnswersRunTheirStepsAndKeepTheStreak) {
    Random::InitState(5);
    Quiz f(
        {Q("¿Año de la Revolución de Mayo?", "1810"), Q("¿Autor del Quijote?", "Cervantes", "Literatura")});
    const char* plan[] = {"right", "right", "wrong", "right"};
    for (const std::string step : plan) {
        // Cleared on each round so that the names compared below belong to this press alone, in
        // the order they were raised.
        f.events.Clear();
        if (step == "right") {
            AnswerButtons* b = f.Right();
            b->ButtonConfig()->Press();
            EXPECT_EQ(f.events.names(), (std::vector<std::string>{"questionAnswered", "correctAnswer"}));
        } else {
            // Looked up before the press, so the colour check refers to the button that held the
            // right answer when the choice was made.
            AnswerButtons* correct = f.Right();
            f.AWrongOne()->ButtonConfig()->Press();
            EXPECT_EQ(f.events.names(), (std::vector<std::string>{"questionAnswered", "wrongAnswer"}));
            EXPECT_EQ(correct->buttonImage->color, kCorrect)
                << "the correct button shows its look whatever was chosen";
            EXPECT_EQ(f.quiz->totalCorrectAnswersStrike, 0);
        }
        // The constructor and this loop make five draws from two questions, so the plan also runs
        // past the end of the bank.
        f.quiz->AskQuestion();
    }
    EXPECT_EQ(f.quiz->strikeCount, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(f.quiz->timerBonus.size(), 3u);
    EXPECT_EQ(f.quiz->totalCorrectAnswers, 3);
}

// Six draws happen in total, one in the constructor and five here. If they piled up click actions,
// a single press would run the answer steps six times and strikeCount would hold more than one
// entry.
TEST(QuestionAnswered, EveryDrawRebuildsTheClickActionsButKeepsTheLayoutsHandlers) {
    Random::InitState(9);
    Quiz f({Q("¿Planeta rojo?", "Marte", "Ciencia")});
    int layoutHandlerRuns = 0;
    // A persistent handler stands for one set up in the layout. It is not part of runtimeCount and
    // must survive the rebuild done by each draw.
    f.quiz->questionAnswered.AddPersistent([&] { ++layoutHandlerRuns; });
    for (int i = 0; i < 5; ++i) f.quiz->AskQuestion();
    for (auto* b : f.buttons) EXPECT_EQ(b->ButtonConfig()->onClick.runtimeCount(), 1u);
    EXPECT_EQ(f.quiz->questionAnswered.runtimeCount(), 1u);
    f.Right()->ButtonConfig()->Press();
    EXPECT_EQ(layoutHandlerRuns, 1);
    EXPECT_EQ(f.quiz->strikeCount, std::vector<int>{1})
        << "one streak step per click, whatever the draws before";
}

// The right answer "4" also appears among the wrong ones, and both buttons must be accepted. No
// seed is needed because the result does not depend on where they land. Both are pressed without a
// new draw in between, hence two correctAnswer events.
TEST(QuestionAnswered, AWrongAnswerEqualToTheRightOneCountsAsCorrect) {
    Quiz f({Questions{"¿2 + 2?", "4", "4", "5", "6", "Ciencia", "", "", ""}});
    int correctButtons = 0;
    for (auto* b : f.buttons)
        if (b->text() == "4") {
            ++correctButtons;
            b->ButtonConfig()->Press();
        }
    EXPECT_EQ(correctButtons, 2);
    EXPECT_EQ(f.events.Count("correctAnswer"), 2u);
    EXPECT_EQ(f.events.Count("wrongAnswer"), 0u);
}

// Covers the draw made at the start as well as an explicit one: the label stays empty and no
// button receives a click action.
TEST(QuestionAnswered, AnEmptyBankStartsTheGameAndDrawsNothing) {
    Quiz f({});
    EXPECT_EQ(f.events.names(), std::vector<std::string>{"startGame"});
    f.quiz->AskQuestion();
    EXPECT_EQ(f.question->text(), "");
    for (auto* b : f.buttons) EXPECT_EQ(b->ButtonConfig()->onClick.runtimeCount(), 0u);
}

// Three questions are wanted from a bank of four, and the one in category "Otra" is the one left
// out. The multiset would expose a question selected twice, which a plain set would hide.
TEST(QuestionAnswered, StoresTheBalancedSelectionUnderGeneral) {
    Quiz f({Q("a", "1", "Música"), Q("b", "2", "Historia"), Q("c", "3", "Música"), Q("d", "4", "Otra")}, 3);
    std::multiset<std::string> general;
    for (auto& q : f.quiz->categoriesFiltered["General"]) general.insert(q.question);
    EXPECT_EQ(general, (std::multiset<std::string>{"a", "b", "c"}));
}

TEST(QuestionAnswered, NoQuestionComesTwiceInAGameUntilTheBankIsUsedUp) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Random::InitState(seed);
        std::vector<Questions> bank;
        for (int i = 0; i < 12; ++i)
            bank.push_back(Q("q" + std::to_string(i), "r" + std::to_string(i), "Historia"));
        // This question's category differs from the others and the bank is larger than the 10
        // questions of a game, yet it too has to come up before anything repeats.
        bank.push_back(Q("sin categoría", "x", "Astrología"));
        Quiz f(bank, 10);
        // The constructor has already shown one question, so the loop makes twelve more draws to
        // cover all thirteen.
        std::set<std::string> asked{f.question->text()};
        for (int i = 1; i < 13; ++i) {
            f.quiz->AskQuestion();
            // The second member of the insert result is false when the text was already in the
            // set, meaning a repeat.
            EXPECT_TRUE(asked.insert(f.question->text()).second)
                << "seed " << seed << ": " << f.question->text();
        }
        f.quiz->AskQuestion();  // a fourteenth draw has to repeat one
        EXPECT_TRUE(asked.contains(f.question->text()));
    }
}

// Eight questions over two named categories must come out as four each, which the six available
// per category can cover. The challenge writes "Tecnologia" without the accent while the bank has
// "Tecnología", so matching has to ignore the accent, and the label shows the bank's spelling.
TEST(QuestionAnswered, AChallengeThatNamesCategoriesAsksOnlyThoseBalanced) {
    std::vector<Questions> bank;
    for (const char* category : {"Geografía", "Ciencia", "Tecnología", "Historia"})
        for (int i = 0; i < 6; ++i)
            bank.push_back(Q(std::string(category) + std::to_string(i),
                             std::string(category) + "!" + std::to_string(i), category));
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Random::InitState(seed);
        Quiz f(bank, 8);
        // The constructor has already filtered and drawn with the earlier settings, so the filter
        // must run again for the new categories to take effect.
        f.settings.categories = {"Ciencia", "Tecnologia"};
        f.quiz->FilterQuestions(f.quiz->questions);
        // Counts only the draws after refiltering; the question shown at construction is left out.
        std::map<std::string, int> per;
        for (int i = 0; i < 8; ++i) {
            f.quiz->AskQuestion();
            ++per[f.category->text()];
        }
        EXPECT_EQ(per, (std::map<std::string, int>{{"Ciencia", 4}, {"Tecnología", 4}})) << "seed " << seed;
    }
}
