// The Premios tab inside the home scene, over the fake back end: the list from the inventory, the
// windows it opens, and the season results with their medal flight. Renders the screens off-screen;
// with $TRIVIA_PRIZES_SHOTS set, the PNGs are written into that folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/net/Http.h"
#include "engine/platform/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/ClientSettings.h"
#include "game/core/PrefsKeys.h"
#include "game/prizes/PriceSlot.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;
using services::ItemInstance;
using services::TextMap;

namespace {

// Holds the whole client under test, with the fakes declared before the world on purpose: members
// are destroyed in reverse order, so the input, the renderer and the world go while the back end,
// the analytics and the transport they were given still exist.
struct Home {
    test::FakeHttpTransport http;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    std::unique_ptr<Renderer> renderer;
    test::UiInput input{world};

    // Everything the home screen reads, from the transport and settings to the inventory and
    // services, is put in place before Home loads, because the season results open right after
    // that load.
    Home() {
        Http::SetTransport(&http);
        http.Respond("public/questions", test::FakeHttpTransport::Ok(R"({"questions":[]})"));
        // The picture is answered only if the scene kit has it; the test repeats this condition
        // before it checks the downloaded size.
        if (auto picture = scenes::SceneKit::Picture("premio-desayuno"))
            http.Respond("premio-desayuno.png",
                         test::FakeHttpTransport::Ok(*PictureCodec::EncodePng(*picture)));
        game::ClientSettings::Get().serverUrl = "http://trivia.test/";
        // With both flags set, the first-time tutorial and the how-to-play window do not open over
        // the screens this test clicks through.
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        // The four balances all differ, so a label fed from the wrong currency fails: the test
        // wants 2 for MO and 4 for MB.
        backend.inventory.VirtualCurrency = {{"TK", 10}, {"MO", 2}, {"MP", 1}, {"MB", 4}};
        // Three of the four items end up as rows and the trophy t1 opens the results window
        // instead. Only p2 carries AlreadyClaimed, which leaves p1 and n1 as the two that light
        // the new-prize mark.
        backend.inventory.Inventory = {
            {"Premio Trivolta", "p1", "",
             TextMap{{"TituloDelPremio", "Desayuno para dos"},
                     {"ImagenPremio", "http://trivia.test/pictures/premio-desayuno.png"},
                     {"Description", "Un desayuno completo en Café Aroma para vos y quien quieras."},
                     {"NombreDesafio", "Desafío Café 5/3/2024"}}},
            {"Premio Trivolta", "p2", "",
             TextMap{{"TituloDelPremio", "Entradas de cine"}, {"AlreadyClaimed", "True"}}},
            {"Aviso Cupon", "n1", "",
             TextMap{{"TituloDelPremio", "Cupón de descuento"},
                     {"TermsOrNotification", "Mostrá este código en caja: 20 % de descuento."},
                     {"Code", "TRIVO-2024"}}},
            {"Trofeo Leaderboard", "t1", "", TextMap{{"Position", "42"}, {"LeadeboardName", "Trivolta"}}},
        };
        // The answer depends on the catalogue asked for. The item ids in it match the first field
        // of the inventory entries, and that is how trophies are told from prizes and notices.
        backend.fetchCatalog.Answer([](const nlohmann::json& args) {
            std::vector<services::CatalogItem> catalog;
            if (args[0] == "TrofeoLeaderboard")
                catalog = {{"Trofeo Leaderboard", "", "", ""}};
            else
                catalog = {{"Premio Trivolta", "", "", ""}, {"Aviso Cupon", "", "", ""}};
            return test::Script<std::vector<services::CatalogItem>>::Reply(catalog);
        });
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        // Drawing every frame at the design size is slow under the sanitizers: only for pictures.
        if (std::getenv("TRIVIA_PRIZES_SHOTS")) {
            // If no renderer can be created the pointer stays null and Shot does nothing, so the
            // checks still run without pictures.
            renderer = Renderer::Create({Renderer::Backend::Offscreen, 1080, 1920, "premios"});
            if (renderer) renderer->Install();
        }
        scenes::SceneRegistry::RegisterAll();
        // Builds just the start scene's context in a scene of its own, so Home can load without
        // going through the Start scene.
        world.Load([](Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
        SceneManager::LoadScene("Home");
        world.Advance(1);
    }
    // The transport is registered as a plain pointer to a member, so it is withdrawn before that
    // member is destroyed.
    ~Home() { Http::SetTransport(nullptr); }

    // Does nothing unless a renderer exists and the folder is set. A picture that cannot be saved
    // fails the test but does not stop it.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("TRIVIA_PRIZES_SHOTS");
        if (!renderer || !dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SavePng(std::string(dir) + "/" + name + ".png"));
    }
    // An object that is active itself but sits under an inactive parent counts as hidden. A name
    // that is not found also gives false, so a misspelt name would satisfy an EXPECT_FALSE.
    [[nodiscard]] static bool Shown(const char* name) {
        auto* o = GameObject::Find(name);
        return o && o->activeInHierarchy();
    }
};

}  // namespace

// One long visit in which each step starts from the screen the last one left: results, tab,
// notice, prize, log-in. The windows are closed along the way, so their order matters.
TEST(PrizesTab, ListsThePrizesOpensTheirWindowsAndFliesTheSeasonMedal) {
    Home home;
    // The season result opens its window over the home screen.
    ASSERT_TRUE(Home::Shown("NotificationLeaderboard"));
    EXPECT_EQ(test::UiQuery::Label("Resultado Puesto"), "42");
    home.Shot("resultados");
    ASSERT_TRUE(home.input.Click("Aceptar Resultados (Button)"));
    home.world.Advance(1.5);
    // Accepting the results uses up the trophy itself, one unit of t1.
    EXPECT_EQ(home.backend.Last("ConsumeItem")->args[0], (nlohmann::json{{"ItemId", "t1"}, {"Amount", 1}}));
    EXPECT_TRUE(Home::Shown("Medalla Ganada")) << "the medal landed";
    home.Shot("resultados-medalla");
    ASSERT_TRUE(home.input.Click("Cerrar Resultados (Button)"));
    home.world.Advance(0.5);
    EXPECT_FALSE(Home::Shown("NotificationLeaderboard"));

    ASSERT_TRUE(home.input.Click("Boton Premios"));
    home.world.Advance(1.5);
    EXPECT_EQ(home.analytics.Count("Vio seccion Notificaciones"), 1u) << "the tab reports the visit";
    EXPECT_EQ(test::UiQuery::Label("Cantidad Oro"), "2");
    EXPECT_EQ(test::UiQuery::Label("Cantidad Bronce"), "4");
    EXPECT_TRUE(Home::Shown("Nuevo Premio")) << "two items were never claimed";
    EXPECT_FALSE(Home::Shown("Sin Premios"));
    auto* list = GameObject::Find("Premios Contenido");
    ASSERT_NE(list, nullptr);
    // An ASSERT, since the rows are indexed below. They follow the inventory order: row 0 is p1,
    // with the picture and the claim, and row 2 is n1, with the code.
    ASSERT_EQ(list->transform()->childCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(list->transform()->GetChild(i)->sizeDelta().y, 230) << "each row has unfolded";
    EXPECT_EQ(test::UiQuery::Label("Titulo Premios"), "Premios");
    if (scenes::SceneKit::Picture("premio-desayuno")) {
        auto* image =
            list->transform()->GetChild(0)->gameObject()->GetComponent<game::PriceSlot>()->slotImage;
        EXPECT_EQ(image->transform()->sizeDelta(), (Vector2{512, 512}))
            << "the downloaded picture, at its own size";
    }
    home.Shot("premios");

    // A notification shows its text and its code.
    list->transform()->GetChild(2)->gameObject()->GetComponent<Button>()->Press();
    home.world.Advance(0.5);
    EXPECT_TRUE(Home::Shown("Con Codigo"));
    EXPECT_EQ(test::UiQuery::Label("Codigo"), "TRIVO-2024");
    home.Shot("aviso");
    ASSERT_TRUE(home.input.Click("Cerrar Aviso (Button)"));
    home.world.Advance(0.5);

    // A prize opens its detail; claiming it without an account asks for the log-in first.
    list->transform()->GetChild(0)->gameObject()->GetComponent<Button>()->Press();
    home.world.Advance(0.5);
    EXPECT_TRUE(Home::Shown("ClaimPrice"));
    home.Shot("premio");
    ASSERT_TRUE(home.input.Click("Reclamar (Button)"));
    home.world.Advance(0.5);
    EXPECT_TRUE(Home::Shown("LogIn"));
    // The claim must wait for the account, so no request may have gone out yet.
    EXPECT_EQ(home.backend.Count("ClaimReward"), 0u);
    home.Shot("login");
}
