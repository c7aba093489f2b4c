// The leaderboard tab of the real Home scene over the real back-end client and server: seeded
// players over two seasons of the main game and a challenge, the player's enrolment, both season
// cards, the challenge card, and the picture of each card (TRIVIA_LEADERBOARD_PNG names the first
// file; the others get "-anterior" and "-desafios" before the extension).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/leaderboards/LeaderboardChallenges.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "server/TriviaServer.h"
#include "server/game/economy/EconomyCommands.h"
#include "services/Services.h"
#include "services/backend/HttpGameBackend.h"
#include "support/EconomyServer.h"
#include "support/FakeAnalytics.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using nlohmann::json;

// Builds two seasons of scores on a real server, then walks through the Home scene's ranking tab
// as one player and compares the displayed rows with the expected ranks and totals. Seeding goes
// straight to the server with a token per player, while the tab gets its data through the client
// back end. The order matters: last season's games come before the season change, this season's
// after it, and the title data is loaded before Home opens. Rows fill asynchronously, so the test
// runs the world until the expected texts are there.
struct Seeded {
    const char* id;
    const char* name;
    const char* icon;
    int correct;  // answers right in the main game
};

// The main game's points of `correct` answers in a row, 6 seconds left on each.
json Streak(int correct) {
    json racha = json::array(), tiempo = json::array();
    for (int i = 1; i <= correct; ++i) {
        racha.push_back(i);
        tiempo.push_back(6);
    }
    // An array of two lists that callers take apart by index: Streak(3) gives [[1,2,3],[6,6,6]].
    return {racha, tiempo};
}

// Searches the active scene root by root and returns the first match, or null when no root holds
// one, so callers assert the result.
template <class T>
T* InScene() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}

// Empty while the row is hidden or its loading sweep is still on, which lets the waits use it as a
// "row is ready" test. It reads activeSelf, the row's own flag, so rows of a card that is not on
// show can be checked too. A filled row reads like "1 Valentina 1850".
std::optional<std::string> Rank(const game::LeaderboardSlot* slot) {
    if (!slot->gameObject()->activeSelf() || slot->loadingSweep->activeSelf()) return std::nullopt;
    return slot->positionText->text() + " " + slot->nameSlot->text() + " " + slot->pointsText->text();
}

class LeaderboardTab : public ::testing::Test {
  protected:
    // The challenge icons of the title data are the server's pictures.
    test::EconomyServer server{8, server::TriviaServerOptions::DefaultPicturesDir()};
    test::FakeAnalytics analytics;
    test::World world;
    // Built from the server's address, so the server has to be declared earlier.
    services::HttpGameBackend backend{server.baseUrl()};

    // Sends one finished game for the token's player. The main game is entered with JugarTrivolta,
    // while any other statistic is preceded by the internal data update.
    void Play(const std::string& token, const std::string& statistic, int correct) {
        const json lists = Streak(correct);
        if (statistic == "Trivolta") {
            ASSERT_EQ(server.Call(token, "JugarTrivolta"), true);
        } else {
            ASSERT_EQ(server.Call(token, "UpdateInternalData", {{"idKey", "101"}, {"idValue", "1"}}),
                      nullptr);
        }
        // A score answer carries "Puntos Base"; an answer without it stops the helper and prints
        // what came back.
        const json points = server.Score(token, statistic, lists[0], lists[1]);
        ASSERT_TRUE(points.contains("Puntos Base")) << points.dump();
    }
    // Signs the player in and returns the token for later calls. The balance of 500 tickets leaves
    // plenty for the main game's entry.
    std::string Player(const Seeded& p) {
        const std::string token = server.SignIn(p.id, p.name);
        server.SetBalance(token, "TK", 500);
        server.Post("/game/SetAvatarUrl", {{"avatarUrl", p.icon}}, token);
        return token;
    }
    void NewSeason() {
        std::ostringstream out;
        ASSERT_EQ(server::RunEconomyCommand({"new-season", "Trivolta"}, server.context(), out), 0)
            << out.str();
        // The running server takes the new season over within a second.
        const std::string reader = server.SignIn("lector");
        // Waits for exactly version 1, so the helper fits only the first season change of a fresh
        // server. An answer without a version counts as 0 and keeps the wait going.
        ASSERT_TRUE(world.RunUntilReal(
            [&] { return server.Board(reader, "Trivolta", 0, 1).value("Version", 0) == 1; }, 10));
    }
    // Does nothing without a renderer, which exists only when the environment variable is set, so
    // reading the variable here finds a value. The suffix goes in before the last four characters,
    // so the path must end in an extension like ".png": "a.png" with "-anterior" becomes
    // "a-anterior.png".
    void Shoot(engine::Renderer* renderer, const std::string& suffix) {
        if (!renderer) return;
        world.Frames(40);  // the strip's slide and the fades settle
        renderer->RenderFrame();
        std::string path = std::getenv("TRIVIA_LEADERBOARD_PNG");
        path.insert(path.size() - 4, suffix);
        EXPECT_TRUE(renderer->SavePng(path)) << path;
    }
};

}  // namespace

TEST_F(LeaderboardTab, ShowsBothSeasonsAndTheChallengeBoardsOfTheRealServer) {
    const std::vector<Seeded> last = {
        {"s1", "Lucía", "icono-trivo-04", 9}, {"s2", "Mateo", "icono-trivo-02", 7}, {"s3", "Martina", "", 5}};
    for (const auto& p : last) Play(Player(p), "Trivolta", p.correct);
    NewSeason();
    // Eight players against seven rows per page push the last one onto the second page, together
    // with the enrolled client player.
    const std::vector<Seeded> now = {
        {"c1", "Valentina", "icono-trivo-03", 10}, {"c2", "Santiago", "icono-trivo-05", 9},
        {"c3", "Camila", "icono-trivo-06", 8},     {"c4", "Benjamín", "icono-trivo-07", 7},
        {"c5", "Sofía", "icono-trivo-08", 6},      {"c6", "Joaquín", "icono-trivo-02", 5},
        {"c7", "Isabella", "icono-trivo-04", 4},   {"c8", "Tomás Ñandú", "no-existe", 3},
    };
    for (const auto& p : now) {
        const std::string token = Player(p);
        Play(token, "Trivolta", p.correct);
        // Picks the counts 10, 8, 6 and 4, so four players stand on the challenge board and the
        // client player, enrolled with 0, comes fifth.
        if (p.correct % 2 == 0) Play(token, "Café Aurora", p.correct);
    }

    // The client: the player of the last season's third place, who has not played this season.
    const std::string mine = server.SignIn("s3");
    bool signedIn = false;
    backend.SignInWithCustomId(
        "s3", false, [&](const services::LoginResult&) { signedIn = true; },
        [&](const services::Error& e) { FAIL() << e.ToString(); });
    ASSERT_TRUE(world.RunUntilReal([&] { return signedIn; }, 20));
    game::ClientSettings::Get().serverUrl = server.baseUrl() + "/";
    game::prefs::Set(game::prefs::kTutorialSeen, 1);
    game::prefs::Set(game::prefs::kHowsToPlay, 1);
    services::Services::Install({&backend, &analytics, nullptr, nullptr});
    scenes::SceneRegistry::RegisterAll();
    // The context has to exist before the event below and the wait after it, which reads the title
    // data through the Singleton.
    world.Load([](engine::Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
    game::GameEvents::FinishLoadingBackend();
    ASSERT_TRUE(
        world.RunUntilReal([] { return game::Singleton::Instance()->DataTitle()->Data.has_value(); }, 20));

    std::unique_ptr<engine::Renderer> renderer;
    if (std::getenv("TRIVIA_LEADERBOARD_PNG")) {
        renderer =
            engine::Renderer::Create({engine::Renderer::Backend::Offscreen, 1080, 1920, "leaderboard"});
        ASSERT_TRUE(renderer);
    }
    engine::SceneManager::LoadScene("Home");
    world.Frames(5);
    auto* board = InScene<game::LeaderboardManager>();
    ASSERT_TRUE(board);
    // Home's start enrols the player; the tab, once shown, fetches again.
    ASSERT_TRUE(world.RunUntilReal(
        [&] {
            return !server.Around(mine, "Trivolta")["Leaderboard"].empty() &&
                   !server.Around(mine, "Café Aurora")["Leaderboard"].empty();
        },
        20));
    test::UiInput input(world);
    // Last season's third place: its result window opens over the home screen first.
    ASSERT_TRUE(world.RunUntilReal(
        [] {
            auto* window = engine::GameObject::Find("NotificationLeaderboard");
            return window && window->activeInHierarchy();
        },
        20));
    world.Advance(0.5);
    ASSERT_TRUE(input.Click("Aceptar Resultados (Button)"));
    world.Advance(1.5);
    ASSERT_TRUE(input.Click("Cerrar Resultados (Button)"));
    world.Advance(0.5);
    ASSERT_TRUE(input.Click("Boton Ranking"));

    const auto& rows = board->leaderSlots;
    // Waits for the last row of the page and for the exact own rank, since any earlier text in
    // that slot would not yet show the enrolment. Last season's rows must be ready as well,
    // because the checks below read both cards.
    const bool filled = world.RunUntilReal(
        [&] {
            return Rank(rows[6]) && Rank(board->ownLeaderSlot) == "9 Martina 0" &&
                   Rank(board->oldLeaderSlots[2]) && Rank(board->oldOwnLeaderSlot);
        },
        20);
    // Prints the rows and the world's log before the assertion ends the test, as a timeout alone
    // would not tell which row was late.
    if (!filled) {
        for (auto* r : rows)
            std::cerr << "row " << Rank(r).value_or("?") << " " << r->gameObject()->activeSelf() << "\n";
        std::cerr << "own " << Rank(board->ownLeaderSlot).value_or("?") << "\n";
        for (const auto& l : world.log()) std::cerr << l.text << "\n";
    }
    ASSERT_TRUE(filled);
    EXPECT_EQ(board->gameVersion, 1);
    // Ten answers fit 10 x 100 = 1000, 10 x (1 + ... + 10) = 550 for the streak and 10 x 6 x 5 =
    // 300 for time, 1850 in all. Isabella's four give 400 + 100 + 120 = 620.
    EXPECT_EQ(Rank(rows[0]), "1 Valentina 1850");
    EXPECT_EQ(Rank(rows[6]), "7 Isabella 620");
    EXPECT_EQ(board->leaderCount, 8) << "a full page: the next one may follow";
    EXPECT_EQ(Rank(board->oldLeaderSlots[0]), "1 Lucía 1620");
    EXPECT_EQ(Rank(board->oldLeaderSlots[2]), "3 Martina 800");
    // Only three players scored last season, so the fourth row must be hidden.
    EXPECT_FALSE(board->oldLeaderSlots[3]->gameObject()->activeSelf());
    EXPECT_EQ(Rank(board->oldOwnLeaderSlot), "3 Martina 800");
    EXPECT_TRUE(rows[0]->portraitImage->sprite) << "a built-in icon";
    // Enrolled with 0 when Home started; the tab's refresh shows the rank.
    EXPECT_EQ(Rank(board->ownLeaderSlot), "9 Martina 0");
    Shoot(renderer.get(), "");

    ASSERT_TRUE(input.Click("Pagina Siguiente (Actual)"));
    // The second page reuses the rows from index 0. Three answers give 300 + 60 + 90 = 450.
    ASSERT_TRUE(world.RunUntilReal([&] { return Rank(rows[0]) == "8 Tomás Ñandú 450"; }, 20));
    EXPECT_FALSE(rows[0]->portraitImage->enabled()) << "an icon name with no picture";
    EXPECT_EQ(Rank(rows[1]), "9 Martina 0");
    // Nine players less the seven of the first page leave two rows in use.
    EXPECT_FALSE(rows[2]->gameObject()->activeSelf());
    ASSERT_TRUE(input.Click("Pagina Anterior (Actual)"));

    ASSERT_TRUE(input.Click("Ver Anterior"));
    Shoot(renderer.get(), "-anterior");

    ASSERT_TRUE(input.Click("Ver Desafíos"));
    auto* challenges = InScene<game::LeaderboardChallenges>();
    ASSERT_TRUE(challenges);
    ASSERT_TRUE(world.RunUntilReal(
        [&] { return Rank(challenges->leaderSlots[0]) && Rank(challenges->ownLeaderSlot); }, 20));
    EXPECT_EQ(challenges->selectedChallengeName->text(), "Café Aurora");
    // The challenge's streak fits 15 per unit instead of 10: 1000 + 15 x 55 + 300 = 2125 for the
    // same ten answers.
    EXPECT_EQ(Rank(challenges->leaderSlots[0]), "1 Valentina 2125");
    EXPECT_EQ(Rank(challenges->ownLeaderSlot), "5 Martina 0");
    // The icon can arrive later than the row texts, so it needs a wait of its own before the
    // picture is taken.
    ASSERT_TRUE(world.RunUntilReal([&] { return challenges->selectedChallenge->texture != nullptr; }, 20))
        << "the challenge's icon from the server";
    Shoot(renderer.get(), "-desafios");
}
