/*
 * Drives the challenge list on Home, its detail panel and the way into the quiz, with canned title
 * data and fakes for the back end and HTTP. Client brings the game up to a loaded Home; each test
 * then waits for both buttons, presses one and gives the detail half a second to open. One test
 * goes on into Quiz and checks the settings and the back-end calls, the other clicks on what lies
 * behind the detail. Transport, services, preferences and the active scene are global, so each
 * test builds its own Client first.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeButton.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/quiz/CurrentSettings.h"
#include "scenes/ChallengesTab.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

namespace {
// The entries are stored in the opposite order to their Priority, so a list that merely kept the
// stored order would be caught. Only the first has a web link, and the second leaves several
// fields out, which the parser has to accept.
const char* kChallenges = R"({"Items":[
  {"Nombre":"Gol de Oro","Id":"105","Priority":5,"Prendido":"si","CoolDownDesafioMinutos":60,"PreguntasAResponder":6,
   "TiempoParaResponder":10,"RecompensaTickets":2,"DescripcionDesafio":"Preguntas de fútbol.","LinkWeb":"https://gol.test/tienda",
   "esLinkWeb":"si","TextoBotonWeb":"Visitá la tienda"},
  {"Nombre":"Sabores del Sur","Id":"103","Priority":3,"Prendido":"si","CoolDownDesafioMinutos":60,"PreguntasAResponder":5,
   "TiempoParaResponder":12,"DescripcionDesafio":"Cocina del sur.","LinkWeb":""}]})";

// Members are destroyed in reverse order, so the world goes first, while the fakes declared above
// it still exist.
struct Client {
    test::FakeHttpTransport http;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;

    Client() {
        Http::SetTransport(&http);
        game::ClientSettings::Get().serverUrl = "http://trivia.test/";
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        // Has to be in place before FinishLoadingBackend(), which sets off the fetch of the title
        // data.
        backend.titleData["DesafiosDisponibles"] = kChallenges;
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        scenes::SceneRegistry::RegisterAll();
        world.Load([](Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
        game::GameEvents::FinishLoadingBackend();  // the start-up gates fetch the title data
        world.Frames(3);
        SceneManager::LoadScene("Home");
        world.Frames(10);
    }
    // Runs before the members are destroyed, so the global transport no longer points at http when
    // that goes.
    ~Client() { Http::SetTransport(nullptr); }

    // Returns the live buttons in child order, which the tests index into. Before the list exists
    // the result is empty, so a wait on its size simply goes on.
    [[nodiscard]] static std::vector<game::ChallengeButton*> Listed() {
        std::vector<game::ChallengeButton*> out;
        GameObject* list = GameObject::Find("Desafios");
        if (!list) return out;
        for (const auto& child : list->children())
            if (auto* b = child->GetComponent<game::ChallengeButton>(); b && !child->destroyRequested())
                out.push_back(b);
        return out;
    }
};
}  // namespace

TEST(ChallengeFlow, TheTabListsTheChallengesAndPlayingOneOpensTheQuizWithItsSettings) {
    Client c;
    ASSERT_TRUE(c.world.RunUntil([] { return Client::Listed().size() == 2; }));
    auto listed = Client::Listed();
    // Priority 3 comes before priority 5: the list is in ascending order.
    EXPECT_EQ(listed[0]->challengeName->text(), "Sabores del Sur");
    EXPECT_EQ(listed[1]->challengeName->text(), "Gol de Oro");

    // Index 1 is the challenge with the web link, which the check for the second play button
    // relies on.
    listed[1]->currButton->Press();
    c.world.Advance(0.5);
    GameObject* detail = GameObject::Find("PlayChallenge");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Nombre Desafio")->GetComponent<Text>()->text(), "GOL DE ORO");
    auto* playTwo = GameObject::Find(scenes::ChallengesTab::kPlayTwoButton);
    ASSERT_TRUE(playTwo && playTwo->activeInHierarchy()) << "a challenge with a web link shows both buttons";

    playTwo->GetComponent<Button>()->Press();
    ASSERT_TRUE(c.world.RunUntil([] { return SceneManager::GetActiveScene()->name() == "Quiz"; }));
    // Compares addresses: the quiz must read the shared challenge settings object itself, not a
    // copy of it.
    EXPECT_EQ(game::CurrentSettings::Get(), &game::ChallengeInformation::Challenge());
    EXPECT_EQ(game::CurrentSettings::Get()->challengeName, "Gol de Oro");
    EXPECT_EQ(game::CurrentSettings::Get()->totalQuestions, 6);
    c.world.Frames(5);
    // An assertion rather than an expectation, because the next check indexes the second call.
    ASSERT_GE(c.backend.Count("UpdateInternalData"), 2u)
        << "the played flag and the cooldown reach the back end";
    // The first call carries the played flag and the second the cooldown, whose key is the
    // challenge's Id followed by "CD": "105" gives "105CD".
    EXPECT_EQ(c.backend.CallsTo("UpdateInternalData")[1].args[0]["idKey"], "105CD");
}

TEST(ChallengeFlow, TheDetailCoversTheHeaderButtons) {
    Client c;
    test::UiInput ui{c.world};
    ASSERT_TRUE(c.world.RunUntil([] { return Client::Listed().size() == 2; }));
    Client::Listed()[0]->currButton->Press();
    c.world.Advance(0.5);
    ASSERT_TRUE(GameObject::Find("PlayChallenge")->activeInHierarchy());
    // These clicks go through the simulated input, unlike Press(), which calls the button directly
    // and would ignore anything lying over it.
    ASSERT_TRUE(ui.Click("Ajustes (Button)"));
    ASSERT_TRUE(ui.Click("Ayuda (Button)"));
    c.world.Advance(0.5);
    for (const char* name : {"Settings", "Info"}) {
        GameObject* window = GameObject::Find(name);
        // A window that was never created passes just like one that exists but is inactive.
        EXPECT_TRUE(!window || !window->activeInHierarchy()) << name << " opened through the detail";
    }
}
