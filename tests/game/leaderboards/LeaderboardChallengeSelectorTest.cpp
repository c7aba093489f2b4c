/*
 * The selector turns the challenge list in the title data into buttons, and the chosen button
 * decides which statistic the board requests and which name it shows. The test builds the managers
 * and a small tab by hand, writes lists straight into TitleData and reads the result from the
 * button texts, the board and the last recorded request. One test walks through the states in
 * sequence, so each step starts from the list and choice left by the one before it.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "game/leaderboards/ChallengeLeaderboardButton.h"
#include "game/leaderboards/LeaderboardChallengeSelector.h"
#include "game/leaderboards/LeaderboardChallenges.h"
#include "support/World.h"

using game::ChallengeLeaderboardButton;
using game::LeaderboardChallengeSelector;

namespace {

// Wraps name and board-flag pairs in the "Items" object that the title data holds as a JSON
// string.
std::string List(const std::vector<std::pair<std::string, bool>>& challenges) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [name, board] : challenges)
        items.push_back({{"Nombre", name}, {"TieneLeaderboard", board}});
    return nlohmann::json{{"Items", items}}.dump();
}

// Fake back end first, world second: the world is destroyed before the back end that its objects
// call.
struct Selector {
    test::FakeGameBackend backend;
    test::World world;
    game::TitleData* titleData = nullptr;
    game::LeaderboardChallenges* board = nullptr;
    LeaderboardChallengeSelector* selector = nullptr;

    Selector() {
        // Services must be installed before the scene loads, because components may ask for them
        // while starting.
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        world.Load([&](engine::Scene&) {
            // The managers are children of the object with the Singleton component, and are
            // created before the tab that depends on them.
            auto* context = engine::GameObject::Create("Singleton");
            context->AddComponent<game::Singleton>();
            engine::GameObject::Create("UIManager", context->transform())->AddComponent<game::UIManager>();
            engine::GameObject::Create("ImageManager", context->transform())
                ->AddComponent<game::ImageDownloader>();
            engine::GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
            titleData = engine::GameObject::Create("DataTitle", context->transform())
                            ->AddComponent<game::TitleData>();

            auto* tab = engine::GameObject::Create("Desafios");
            auto* boardView = engine::GameObject::Create("Tabla", tab->transform());
            board = boardView->AddComponent<game::LeaderboardChallenges>();
            // Three rows are enough, as this test looks at which board is requested and not at its
            // rows.
            board->leaderSlots = test::MakeSlots("Fila ", boardView, 3);
            board->selectedChallengeName =
                engine::GameObject::Create("Titulo", boardView->transform())->AddComponent<engine::Text>();
            // The component sits on the tab while boardView and emptyState are children of it, so
            // it can hide either one without switching itself off.
            selector = tab->AddComponent<LeaderboardChallengeSelector>();
            selector->board = board;
            selector->boardView = boardView;
            selector->emptyState = engine::GameObject::Create("Vacio", tab->transform());
            selector->container = engine::GameObject::Create("Lista", tab->transform())->transform();
            selector->normalColor = engine::Color::white();
            selector->selectedColor = engine::Color::FromHex(0xE6007E);
            // Stands for a prefab as a function: the selector calls it with the parent for each
            // item. The button's parts must be set before it returns, since the selector uses them
            // straight after. The Image is on the item itself, as that is where the highlight
            // colour is read.
            selector->buttonPrefab = [](engine::Transform* parent) {
                auto* item = engine::GameObject::Create("Desafio", parent);
                item->AddComponent<engine::Image>();
                auto* button = item->AddComponent<ChallengeLeaderboardButton>();
                button->buttonChallenge = item->AddComponent<engine::Button>();
                button->rawImage =
                    engine::GameObject::Create("Icono", item->transform())->AddComponent<engine::RawImage>();
                button->titleText =
                    engine::GameObject::Create("Nombre", item->transform())->AddComponent<engine::Text>();
                return item;
            };
        });
    }
    // Reads the labels and not the stored names, so it shows what the player would see, in list
    // order.
    [[nodiscard]] std::vector<std::string> Items() const {
        std::vector<std::string> names;
        for (auto* b : selector->buttons) names.push_back(b->titleText->text());
        return names;
    }
    // Holds only once a board has been requested, because the last call is dereferenced.
    [[nodiscard]] std::string LastBoard() const { return backend.Last("FetchLeaderboard")->args[0]; }
};

}  // namespace

TEST(LeaderboardChallengeSelector, ListsTheChallengesWithABoardAndShowsTheChosenOne) {
    Selector s;
    s.world.Frames(2);
    EXPECT_TRUE(s.selector->buttons.empty()) << "no title data yet";
    // Set directly, with no event raised: the first list has to be noticed by the selector itself
    // within the next frames. The later lists are announced by RefreshUI.
    s.titleData->Data =
        services::TextMap{{"DesafiosDisponibles",
                           List({{"Café Aurora", true}, {"Noche de Cine", false}, {"Gol de Oro", true}})}};
    s.world.Frames(3);
    // "Noche de Cine" has no board and gets no button, so "Gol de Oro" is button 1 although it is
    // third in the data.
    ASSERT_EQ(s.Items(), (std::vector<std::string>{"Café Aurora", "Gol de Oro"}));
    EXPECT_EQ(s.LastBoard(), "Café Aurora") << "the first one is chosen";
    EXPECT_EQ(s.board->selectedChallengeName->text(), "Café Aurora");

    // The same shared texture has to come back, not an equal copy.
    auto picture = std::make_shared<engine::Texture>(2, 2);
    s.selector->buttons[1]->SetImage(picture);
    EXPECT_EQ(s.selector->buttons[1]->GetImage(), picture);
    s.selector->buttons[1]->buttonChallenge->Press();
    s.world.Frames(2);
    EXPECT_EQ(s.LastBoard(), "Gol de Oro");
    EXPECT_EQ(s.board->selectedChallengeName->text(), "Gol de Oro");
    // The fixture gives the board no picture element. Pressing a button that does have a picture
    // must therefore still work with this pointer null.
    EXPECT_EQ(s.board->selectedChallenge, nullptr);
    // Looks the button up by index on each call, so it keeps no pointer to a button that a refresh
    // might replace.
    auto face = [&](size_t i) {
        return s.selector->buttons[i]->gameObject()->GetComponent<engine::Image>()->color;
    };
    // Only the pressed button has the selected colour; the one chosen at the start has gone back
    // to normal.
    EXPECT_EQ(face(1), s.selector->selectedColor);
    EXPECT_EQ(face(0), s.selector->normalColor);

    // A refreshed list keeps the chosen challenge while it is listed.
    s.titleData->Data =
        services::TextMap{{"DesafiosDisponibles", List({{"Nuevo", true}, {"Gol de Oro", true}})}};
    game::GameEvents::RefreshUI();
    s.world.Frames(2);
    EXPECT_EQ(s.Items(), (std::vector<std::string>{"Nuevo", "Gol de Oro"}));
    // The choice is matched by name. Falling back to the first entry, as on the first load, would
    // have picked "Nuevo".
    EXPECT_EQ(s.selector->selected, "Gol de Oro");
    EXPECT_TRUE(s.selector->boardView->activeSelf());
    EXPECT_FALSE(s.selector->emptyState->activeSelf());

    // The list is not empty, but none of its challenges has a board, which counts as having
    // nothing to show: the buttons go and the empty state takes the board's place.
    s.titleData->Data = services::TextMap{{"DesafiosDisponibles", List({{"Noche de Cine", false}})}};
    game::GameEvents::RefreshUI();
    s.world.Frames(2);
    EXPECT_TRUE(s.selector->buttons.empty());
    EXPECT_FALSE(s.selector->boardView->activeSelf());
    EXPECT_TRUE(s.selector->emptyState->activeSelf());
}
