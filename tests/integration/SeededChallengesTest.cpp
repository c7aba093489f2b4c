// Every challenge of the project's own title data, played through the real Home and Quiz scenes over
// the real back-end client and server: each ends on the end screen with the points the server
// scored, pays its ticket reward once, and returns Home to a cooling-down button.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeButton.h"
#include "game/core/Challenges.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UserData.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuizRound.h"
#include "scenes/ChallengesTab.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "services/backend/HttpGameBackend.h"
#include "support/EconomyServer.h"
#include "support/FakeAnalytics.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using engine::SceneManager;

// Tries each root object of the active scene in turn and returns the first match, or null when no
// root has one. The search is made afresh on each call, because a pointer found in one scene is of
// no use after the next load.
template <class T>
T* InScene() {
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}

std::string SceneName() {
    return SceneManager::GetActiveScene()->name();
}

// Finds a challenge's button by the title it displays. Children already marked for destruction are
// skipped, since they can still hang under the list while it is rebuilt. Null means no such list
// or button yet, so callers can poll with it.
game::ChallengeButton* Listed(const std::string& name) {
    GameObject* list = GameObject::Find("Desafios");
    if (!list) return nullptr;
    for (const auto& child : list->children())
        if (auto* b = child->GetComponent<game::ChallengeButton>();
            b && !child->destroyRequested() && b->challengeName->text() == name)
            return b;
    return nullptr;
}

// An object that cannot be found counts as not shown, so the caller needs no null check.
bool Shown(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
}

// One session plays the challenges one after another, so the ticket balance builds up over the
// loop and each round has to leave Home usable for the next.
TEST(SeededChallenges, EveryShownChallengeEndsScoresPaysItsRewardAndReturnsHome) {
    test::EconomyServer server;
    test::FakeAnalytics analytics;
    test::World world;
    services::HttpGameBackend backend{server.baseUrl()};
    const std::string token = server.SignIn("jugadora", "Jugadora");
    bool signedIn = false;
    // The result arrives by callback while the world runs. FAIL inside the lambda only leaves the
    // lambda, so it is the assertion on signedIn that stops the test after an error.
    backend.SignInWithCustomId(
        "jugadora", false, [&](const services::LoginResult&) { signedIn = true; },
        [&](const services::Error& e) { FAIL() << e.ToString(); });
    ASSERT_TRUE(world.RunUntilReal([&] { return signedIn; }, 20));
    game::ClientSettings::Get().serverUrl = server.baseUrl() + "/";
    game::prefs::Set(game::prefs::kTutorialSeen, 1);
    game::prefs::Set(game::prefs::kHowsToPlay, 1);
    services::Services::Install({&backend, &analytics, nullptr, nullptr});
    scenes::SceneRegistry::RegisterAll();
    // The boot scene holds just the context, and the login event is raised by hand below. The
    // context has to exist before that event for its loading to be triggered by it.
    world.Load([](engine::Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
    game::GameEvents::FinishLoadingBackend();
    auto* context = game::Singleton::Instance();
    // Title data and questions arrive separately, and both are needed: the challenge list is read
    // from the first right below, and the rounds draw on the second.
    ASSERT_TRUE(world.RunUntilReal(
        [&] { return context->DataTitle()->Data.has_value() && !context->DataUser()->questions().empty(); },
        20));

    std::vector<game::Challenges> shown;
    // Only the exact value "no" hides a challenge; an empty or different value leaves it in the
    // list to be played.
    for (auto& c :
         engine::JsonHelper::FromJson<game::Challenges>(*context->DataTitle()->Find("DesafiosDisponibles")))
        if (c.Prendido != "no") shown.push_back(c);
    // Without a lower bound, an empty or badly parsed list would skip the loop and the test would
    // pass having played nothing.
    ASSERT_GE(shown.size(), 6u);

    SceneManager::LoadScene("Home");
    // The starting balance is read from the server, so the expected sums do not depend on what a
    // new account is given.
    int64_t tickets = server.Balance(token, "TK");
    for (const game::Challenges& challenge : shown) {
        SCOPED_TRACE(challenge.Nombre);
        ASSERT_TRUE(
            world.RunUntilReal([&] { return SceneName() == "Home" && Listed(challenge.Nombre); }, 20));
        world.Advance(0.5);
        Listed(challenge.Nombre)->currButton->Press();
        world.Advance(0.5);
        // The detail offers a different play button when the challenge has a web link, so the test
        // presses whichever one is on screen.
        const char* play = Shown(scenes::ChallengesTab::kPlayTwoButton)
                               ? scenes::ChallengesTab::kPlayTwoButton
                               : scenes::ChallengesTab::kPlayButton;
        GameObject::Find(play)->GetComponent<engine::Button>()->Press();
        ASSERT_TRUE(world.RunUntilReal([] { return SceneName() == "Quiz"; }, 20));

        auto* round = InScene<game::QuizRound>();
        ASSERT_TRUE(round);
        for (int q = 1; q <= challenge.PreguntasAResponder; ++q) {
            ASSERT_TRUE(world.RunUntilReal([&] { return round->answering(); }, 20)) << "question " << q;
            // Copied as a string, so the comparison does not depend on the current question once a
            // press moves the quiz on.
            const std::string right = round->quiz->CurrentQuestion()->right;
            for (game::AnswerButtons* b : round->quiz->buttons)
                if (b->text() == right) {
                    // One press per question: leaving the loop here keeps a second button with the
                    // same text from answering again.
                    b->ButtonConfig()->Press();
                    break;
                }
        }
        ASSERT_TRUE(world.RunUntilReal([&] { return round->finished(); }, 20)) << "the end screen";
        EXPECT_TRUE(Shown("Fin"));
        // The end screen can be up before the points have come back, so this is a separate wait
        // from the one on finished().
        ASSERT_TRUE(world.RunUntilReal([&] { return round->quiz->alreadyCalculated; }, 20)) << "the points";
        const auto total = GameObject::Find("Puntos Total")->transform()->Find("Valor")->gameObject();
        EXPECT_TRUE(
            world.RunUntilReal([&] { return total->GetComponent<engine::Text>()->text() != "0"; }, 20));

        // With 10 tickets and a reward of 2 the server must now hold 12; 10 would mean it was not
        // paid and 14 that it was paid twice. A challenge without a reward must leave the balance
        // unchanged.
        tickets += challenge.RecompensaTickets;
        EXPECT_EQ(server.Balance(token, "TK"), tickets) << "the reward, once";
        GameObject::Find("Volver (Button)")->GetComponent<engine::Button>()->Press();
        ASSERT_TRUE(world.RunUntilReal([] { return SceneName() == "Home"; }, 20));
        ASSERT_TRUE(world.RunUntilReal(
            [&] {
                // Looked up again on each poll, because Home was loaded anew and its list may not
                // be filled yet.
                auto* b = Listed(challenge.Nombre);
                return b && b->timer > 0;
            },
            20))
            << "the played challenge counts down";
    }
}

}  // namespace
