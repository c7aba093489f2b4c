/*
 * Plays the main game through the client's real scenes, from Home to the quiz, the end screen and
 * back, with the network and the back end replaced by fakes. Building a Client boots the app,
 * waits for the question bank and loads Home; a test then presses buttons and runs the world until
 * the scene it expects is there. The fake back end charges five tickets a game and answers the
 * score request with fixed points, so the tests can check both what was sent and what is shown.
 * Destroying a Client stands for closing the app, and the unfinished game is carried to the next
 * one by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ClientSettings.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuestionCounter.h"
#include "game/quiz/QuizRound.h"
#include "game/tickets/SetPlay.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;
using Json = nlohmann::json;

namespace {
// One page of three questions. The quiz ends up with nine, because each of the bank's three pages
// is answered with this same text.
const char* kPage = R"({"total":3,"totalPages":1,"currentPage":1,"questions":[
  {"question":"¿Cuál es la capital de Perú?","right":"Lima","wrong":"Quito","worngTwo":"Bogotá","wrongThree":"La Paz","category":"Geografía","SubTipo":"","Dificultad":"Fácil","ID":"1"},
  {"question":"¿Quién escribió Rayuela?","right":"Julio Cortázar","wrong":"Jorge Luis Borges","worngTwo":"Ernesto Sabato","wrongThree":"Adolfo Bioy Casares","category":"Literatura","SubTipo":"","Dificultad":"Media","ID":"2"},
  {"question":"¿Qué planeta es el más grande?","right":"Júpiter","wrong":"Saturno","worngTwo":"Neptuno","wrongThree":"Urano","category":"Ciencia","SubTipo":"","Dificultad":"Fácil","ID":"3"}]})";

// The client's scenes over the fake back end: a returning player who has seen the tutorial.
struct Client {
    // Members are destroyed in reverse order, so the world goes before the fakes that its scenes
    // use.
    test::FakeHttpTransport http;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;

    // keptGame: what the device kept of a game the app was closed in (the preferences of a former run).
    explicit Client(int tickets, const std::string& keptGame = "") {
        // Written before the boot below, so the start-up finds it as it would after a real
        // restart. An empty string writes nothing.
        if (!keptGame.empty()) game::prefs::Set(game::prefs::kUnfinishedGame, keptGame);
        Http::SetTransport(&http);
        http.Respond("public/questions", test::FakeHttpTransport::Ok(kPage));
        game::ClientSettings::Get().serverUrl = "http://trivia.test/";
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        backend.titleData["InfoTrivolta"] =
            R"({"Items":[{"Descripcion":"¡A jugar!","Info":"10 preguntas"}]})";
        backend.inventory.VirtualCurrency = {{"TK", tickets}};
        // Charges as the server would: 10 tickets become 5 and the game is allowed, while 4 stay 4
        // and it is refused. The reference changes the inventory itself, which is where Home's
        // later ticket count comes from.
        backend.ServerFunction("JugarTrivolta").Answer([this](const Json&) {
            int& tk = backend.inventory.VirtualCurrency["TK"];
            if (tk < 5) return Json(false);
            tk -= 5;
            return Json(true);
        });
        // The same points whatever is sent, so the sent arguments have to be checked separately.
        // The half point in the time score is there to exercise the rounding.
        backend.ServerFunction("NewScoreSystem")
            .Succeed(Json{{"Puntos Base", 700}, {"Puntos Racha", 55}, {"Puntos Tiempo", 120.5}});
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        scenes::SceneRegistry::RegisterAll();
        world.Load([](Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
        // The pages are decoded on a worker thread.
        EXPECT_TRUE(
            world.RunUntilReal([] { return !game::Singleton::Instance()->DataUser()->questions().empty(); }));
        // Home is loaded only once the questions are in, so a game started from it has a bank to
        // draw on.
        SceneManager::LoadScene("Home");
        world.Frames(10);
    }
    // Runs before the members are destroyed, so the transport is unset while the fake still
    // exists.
    ~Client() { Http::SetTransport(nullptr); }

    // Null for a missing object and for a hidden one alike, so a test can wait for it or check
    // that it is absent with one comparison.
    [[nodiscard]] static GameObject* Shown(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    [[nodiscard]] static std::string SceneName() { return SceneManager::GetActiveScene()->name(); }
    template <class T>
    [[nodiscard]] static T* InScene() {
        // Looks through the active scene alone and takes the first match; null means that no root
        // there holds such a component.
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
            if (T* t = root->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
};
}  // namespace

TEST(MainGame, APlayerWithTenTicketsPlaysAGameToTheEndScreenAndBack) {
    Client c(10);
    ASSERT_EQ(Client::SceneName(), "Home");
    ASSERT_TRUE(c.world.RunUntil([] { return Client::Shown("Jugar (Button)") != nullptr; }));
    Client::Shown("Jugar (Button)")->GetComponent<Button>()->Press();
    ASSERT_TRUE(c.world.RunUntil([] { return Client::SceneName() == "Quiz"; }));
    EXPECT_EQ(c.analytics.names()[0], "Jugo Trivolta");

    auto* round = Client::InScene<game::QuizRound>();
    ASSERT_NE(round, nullptr);
    game::QuestionAnswered* quiz = round->quiz;
    c.world.Frames(1);
    EXPECT_EQ(quiz->questions.size(), 9u) << "the three pages of the bank";
    for (int q = 1; q <= 10; ++q) {
        ASSERT_TRUE(c.world.RunUntil([&] { return round->answering(); })) << q;
        EXPECT_EQ(GameObject::Find("Contador")->GetComponent<Text>()->text(), std::to_string(q) + "/10");
        // Question 4 is left unanswered to let its time run out; the 20 is an upper limit for the
        // wait. The continue skips the button checks, which belong to a given answer.
        if (q == 4) {
            EXPECT_EQ(Client::Shown("Tiempo Agotado"), nullptr);
            ASSERT_TRUE(c.world.RunUntil([&] { return !round->answering(); }, 20)) << "the timeout moves on";
            c.world.Advance(0.6);
            EXPECT_NE(Client::Shown("Tiempo Agotado"), nullptr) << "a timeout says so while the answer shows";
            continue;
        }
        // The comparison picks the right answer except on question 7, where it is reversed. There
        // the right button gives true != true and is passed over, and the first wrong one gives
        // false != true and is pressed.
        for (game::AnswerButtons* b : quiz->buttons)
            if ((b->text() == quiz->CurrentQuestion()->right) != (q == 7)) {
                b->ButtonConfig()->Press();
                EXPECT_EQ(b->buttonImage->color, q == 7 ? b->wrongTint : b->correctTint)
                    << "the chosen answer's look";
                break;
            }
        // The pressed button and the other ones are locked alike, so a second press cannot change
        // the answer.
        for (game::AnswerButtons* b : quiz->buttons)
            EXPECT_FALSE(b->ButtonConfig()->IsInteractable()) << "one answer a question";
    }
    ASSERT_TRUE(c.world.RunUntil([&] { return round->finished(); }));
    ASSERT_EQ(c.backend.Count("NewScoreSystem"), 1u);
    // The streak after each right answer: 1, 2, 3 for questions 1 to 3, then 1, 2 for 5 and 6
    // after the timeout, and 1, 2, 3 for 8 to 10 after the wrong one. The misses add no entry.
    EXPECT_EQ(c.backend.Last("NewScoreSystem")->args[0]["Racha"], Json({1, 2, 3, 1, 2, 1, 2, 3}));
    // One time for each right answer, so 8 of the 10 questions.
    EXPECT_EQ(c.backend.Last("NewScoreSystem")->args[0]["Tiempo"].size(), 8u);
    EXPECT_TRUE(Client::Shown("Fin"));
    // The rows share the child name "Valor", so the value is looked up below its own row and not
    // in the whole scene.
    auto points = [](const char* row) {
        return GameObject::Find(row)->transform()->Find("Valor")->gameObject()->GetComponent<Text>()->text();
    };
    // Waits for the final figure, as the text may pass through others on its way there.
    ASSERT_TRUE(c.world.RunUntil([&] { return points("Puntos Total") == "875"; }, 10))
        << "700 + 55 + 120 (120.5 to even)";
    EXPECT_EQ(points("Puntos Base"), "700");
    EXPECT_EQ(points("Puntos Tiempo"), "120");

    Client::Shown("Volver (Button)")->GetComponent<Button>()->Press();
    ASSERT_TRUE(c.world.RunUntil([] { return Client::SceneName() == "Home"; }));
    c.world.Advance(1);
    EXPECT_NE(Client::Shown("Jugar (Button)"), nullptr) << "5 tickets left pay for one more game";
    EXPECT_EQ(GameObject::Find("Contador Tickets")->GetComponentInChildren<Text>()->text(), "5");
    c.world.Advance(1);
}

TEST(MainGame, APlayerWithFewerThanFiveTicketsCannotStart) {
    Client c(4);
    c.world.Advance(2);
    EXPECT_EQ(Client::Shown("Jugar (Button)"), nullptr);
    auto* play = Client::InScene<game::SetPlay>();
    ASSERT_NE(play, nullptr);
    int slots = 0;
    // Adds each slot's active flag as 0 or 1, giving the number of tickets drawn.
    for (auto* s : play->tickets) slots += s->activeSelf();
    EXPECT_EQ(slots, 4);
    EXPECT_EQ(GameObject::Find("Contador Tickets")->GetComponentInChildren<Text>()->text(), "4");
}

// A double tap on the play button, the second tap a few frames after the first: it lands where an
// answer button will be, once the quiz is there; it must not answer a question the player has not
// seen, nor start a second game.
TEST(MainGame, ADoubleTapOnPlayStartsOneGameAndAnswersNothing) {
    // Several gaps, so that the second tap falls at different moments of the change of scene; each
    // gets a fresh client with its own tickets and call record.
    for (int gap : {1, 4, 8, 14}) {
        SCOPED_TRACE(gap);
        Client c(10);
        test::UiInput input(c.world);
        ASSERT_TRUE(c.world.RunUntil([] { return Client::Shown("Jugar (Button)") != nullptr; }));
        c.world.Advance(1);
        // The point is kept because the second tap must land there even if the button is gone by
        // then.
        const auto at = test::UiInput::ScreenCenter("Jugar (Button)");
        ASSERT_TRUE(at);
        input.ClickAt(*at);
        c.world.Frames(gap);
        input.ClickAt(*at);
        ASSERT_TRUE(c.world.RunUntil([] { return Client::SceneName() == "Quiz"; }));
        auto* round = Client::InScene<game::QuizRound>();
        ASSERT_TRUE(c.world.RunUntil([&] { return round->answering(); }));
        // Leaves time for a stray answer to take effect before the round is checked.
        c.world.Advance(0.5);
        EXPECT_TRUE(round->answering()) << "no answer was given";
        EXPECT_EQ(round->counter->questionAsked, 1) << "still the first question";
        EXPECT_EQ(c.backend.Count("JugarTrivolta"), 1u);
        // A tap once the screen is there does answer.
        ASSERT_TRUE(input.Click("Respuesta 1"));
        c.world.Frames(2);
        EXPECT_FALSE(round->answering());
    }
}

// The app closed after three answers of a main game: the next start scores the game as played so
// far (the back end still holds it open) and tells the player; nothing is lost silently.
TEST(MainGame, AGameTheAppWasClosedInIsScoredOnTheNextStartAndThePlayerIsTold) {
    // Lives outside the blocks, since it is the one thing that passes from one client to the next.
    std::string kept;
    {
        Client c(10);
        ASSERT_TRUE(c.world.RunUntil([] { return Client::Shown("Jugar (Button)") != nullptr; }));
        Client::Shown("Jugar (Button)")->GetComponent<Button>()->Press();
        ASSERT_TRUE(c.world.RunUntil([] { return Client::SceneName() == "Quiz"; }));
        auto* round = Client::InScene<game::QuizRound>();
        for (int q = 0; q < 3; ++q) {
            ASSERT_TRUE(c.world.RunUntil([&] { return round->answering(); }));
            for (game::AnswerButtons* b : round->quiz->buttons)
                if (b->text() == round->quiz->CurrentQuestion()->right) {
                    b->ButtonConfig()->Press();
                    break;
                }
        }
        c.world.Frames(2);
        // The score goes out at the end of a game or on the next start, not after single answers.
        EXPECT_EQ(c.backend.Count("NewScoreSystem"), 0u);
        kept = game::prefs::Get(game::prefs::kUnfinishedGame);
        ASSERT_FALSE(kept.empty());
    }  // the window closes mid-game
    {
        // A new client with a new fake back end, so the 5 tickets left from the first game are
        // given by hand.
        Client c(5, kept);
        ASSERT_TRUE(c.world.RunUntil([] { return Client::Shown("Partida Sin Terminar") != nullptr; }));
        ASSERT_EQ(c.backend.Count("NewScoreSystem"), 1u);
        // Three right answers in a row, rebuilt from the kept text alone: streaks 1, 2, 3 and
        // three times.
        const auto& sent = c.backend.Last("NewScoreSystem")->args[0];
        EXPECT_EQ(sent["Leaderboardname"], "Trivolta");
        EXPECT_EQ(sent["Racha"], Json({1, 2, 3}));
        EXPECT_EQ(sent["Tiempo"].size(), 3u);
        EXPECT_EQ(GameObject::Find("Mensaje Partida")->GetComponent<Text>()->text(),
                  "Tu última partida quedó sin terminar: la contamos hasta donde llegaste, con 875 puntos.");
        Client::Shown("Entendido Partida (Button)")->GetComponent<Button>()->Press();
        EXPECT_EQ(Client::Shown("Partida Sin Terminar"), nullptr);
        // Read again after the message, so the third start receives what the second one really
        // left behind.
        kept = game::prefs::Get(game::prefs::kUnfinishedGame);
        EXPECT_TRUE(kept.empty()) << "scored once";
    }
    {
        Client c(5, kept);
        c.world.Advance(1);
        EXPECT_EQ(c.backend.Count("NewScoreSystem"), 0u) << "scored once";
        EXPECT_EQ(Client::Shown("Partida Sin Terminar"), nullptr);
    }
}
