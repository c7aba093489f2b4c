#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Clipboard.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardNotificationSlot.h"
#include "game/leaderboards/LeaderboardNotificationsSetUp.h"
#include "game/leaderboards/NotificationScreen.h"
#include "game/leaderboards/SetMedals.h"
#include "game/tickets/ContextScene.h"
#include "game/widgets/FlyingAsset.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::LeaderboardNotificationSlot;
using game::LeaderboardNotificationsSetUp;
using services::ItemInstance;

namespace {

constexpr const char* kTrophy = "Trofeo Leaderboard";

ItemInstance Result(const std::string& instance, std::optional<services::TextMap> data,
                    const std::string& itemId = kTrophy) {
    return {itemId, instance, "", std::move(data)};
}

struct Notifications {
    test::FakeGameBackend backend;
    test::World world;
    LeaderboardNotificationsSetUp* list = nullptr;
    GameObject* endPos = nullptr;
    TexturePtr gold = std::make_shared<Texture>(1, 1), silver = std::make_shared<Texture>(1, 1),
               bronze = std::make_shared<Texture>(1, 1), blank = std::make_shared<Texture>(1, 1);
    std::vector<std::string> flyingCreated;  // colour of every flying medal created
    int opened = 0;

    explicit Notifications(std::vector<ItemInstance> items) {
        backend.inventory.Inventory = std::move(items);
        backend.fetchCatalog.Answer([](const nlohmann::json& args) {
            std::vector<services::CatalogItem> items;
            if (args[0] == LeaderboardNotificationsSetUp::kCatalogVersion)
                items.push_back({kTrophy, "", "", ""});
            return test::Script<std::vector<services::CatalogItem>>::Reply(items);
        });
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        world.Load([&](Scene&) {
            auto* window = GameObject::Create("Ventana");
            auto* container = GameObject::Create("Lista", window->transform());
            auto* start = GameObject::Create("Inicio", window->transform());
            endPos = GameObject::Create("Medallero", window->transform());
            endPos->SetActive(false);
            list = window->AddComponent<LeaderboardNotificationsSetUp>();
            list->container = container->transform();
            list->startPos = start->transform();
            list->endPos = endPos->transform();
            list->openWindows.AddPersistent([this] { ++opened; });
            list->slot = [this](Transform* parent) {
                auto* row = GameObject::Create("Fila", parent);
                auto* s = row->AddComponent<LeaderboardNotificationSlot>();
                s->goldMedal = gold;
                s->silverMedal = silver;
                s->bronceMedal = bronze;
                s->medal = GameObject::Create("Medalla", row->transform())->AddComponent<Image>();
                s->medal->sprite = blank;
                s->position = GameObject::Create("Puesto", row->transform())->AddComponent<Text>();
                s->position->SetText("-");
                s->challengeName = GameObject::Create("Nombre", row->transform())->AddComponent<Text>();
                s->challengeName->SetText("Ranking");
                return row;
            };
            auto flying = [this](const std::string& colour) {
                return [this, colour](Transform* parent) {
                    flyingCreated.push_back(colour);
                    auto* o = GameObject::Create("Medalla " + colour, parent);
                    o->AddComponent<game::FlyingAsset>();
                    return o;
                };
            };
            list->goldMedal = flying("oro");
            list->silverMedal = flying("plata");
            list->bronceMedal = flying("bronce");
        });
        world.Frames(4);  // the first poll and its catalogue answers
    }

    [[nodiscard]] LeaderboardNotificationSlot* Row(size_t i) const { return list->slots.at(i); }
};

}  // namespace

TEST(LeaderboardNotifications, TheRankChoosesTheMedalOfTheRowAndOfTheFlight) {
    const struct {
        const char* position;
        const char* colour;  // nullptr: the template's picture stays, nothing flies
    } cases[] = {{"0", "oro"},      {"100", "oro"},   {"101", "plata"}, {"500", "plata"},
                 {"501", "bronce"}, {"-3", "bronce"}, {"12a", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        Notifications n(
            {Result("i1", services::TextMap{{"Position", c.position}, {"LeadeboardName", "Trivolta"}})});
        ASSERT_EQ(n.list->slots.size(), 1u) << c.position;
        EXPECT_EQ(n.Row(0)->position->text(), c.position) << "shown unchanged";
        EXPECT_EQ(n.Row(0)->challengeName->text(), "Trivolta");
        const std::map<std::string, TexturePtr> pictures{
            {"oro", n.gold}, {"plata", n.silver}, {"bronce", n.bronze}};
        EXPECT_EQ(n.Row(0)->medal->sprite, c.colour ? pictures.at(c.colour) : n.blank) << c.position;
        EXPECT_EQ(n.flyingCreated, c.colour ? std::vector<std::string>{c.colour} : std::vector<std::string>{})
            << c.position;
        EXPECT_EQ(n.opened, 1);
    }
}

TEST(LeaderboardNotifications, OnlyCatalogueItemsWithCustomDataBecomeRowsAndArePending) {
    Notifications n({Result("premio", services::TextMap{{"Position", "1"}}, "Premio Trivolta"),
                     Result("sin-datos", std::nullopt), Result("a", services::TextMap{{"Position", "7"}}),
                     Result("b", services::TextMap{{"LeadeboardName", "Desafío"}})});
    EXPECT_EQ(n.backend.Count("FetchCatalog"), 4u) << "one catalogue request per inventory item";
    ASSERT_EQ(n.list->slots.size(), 2u);
    EXPECT_EQ(n.list->itemId, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(n.opened, 2);
    EXPECT_EQ(n.Row(1)->position->text(), "-") << "no \"Position\": the template's text stays";
    EXPECT_EQ(n.Row(1)->challengeName->text(), "Desafío");
    EXPECT_EQ(n.flyingCreated.size(), 1u) << "the row without a rank flies nothing";

    n.list->Accept();
    n.world.Frames(2);
    const auto consumed = n.backend.CallsTo("ConsumeItem");
    ASSERT_EQ(consumed.size(), 2u) << "the item without custom data is never consumed";
    EXPECT_EQ(consumed[0].args[0], (nlohmann::json{{"ItemId", "a"}, {"Amount", 1}}));
    EXPECT_EQ(consumed[1].args[0]["ItemId"], "b");
    EXPECT_TRUE(n.list->itemId.empty());
}

TEST(LeaderboardNotifications, AcceptFliesOnlyTheLastRowsMedalAndLandsOnTheTarget) {
    Notifications n({Result("a", services::TextMap{{"Position", "3"}}),
                     Result("b", services::TextMap{{"Position", "300"}})});
    ASSERT_EQ(n.list->medals.size(), 1u);
    auto* last = n.list->medals[0];
    EXPECT_EQ(last->gameObject()->name(), "Medalla plata");
    n.list->Accept();
    EXPECT_TRUE(last->started);
    n.world.Advance(2);
    EXPECT_TRUE(n.endPos->activeSelf()) << "the target shows once the medal landed";
    EXPECT_FALSE(last->gameObject()->activeSelf());
    EXPECT_TRUE(n.list->medals.empty());
    EXPECT_EQ(n.list->slots.size(), 2u) << "rows stay until the next poll";
}

TEST(LeaderboardNotifications, AcceptWithNothingPendingCallsNoServerFunction) {
    Notifications n({});
    EXPECT_EQ(n.backend.Count("FetchCatalog"), 0u);
    n.list->Accept();
    n.world.Frames(2);
    EXPECT_EQ(n.backend.Count("ConsumeItem"), 0u);
}

TEST(LeaderboardNotifications, EveryMinuteTheRowsAreRebuiltAndAnUnacceptedResultComesBack) {
    Notifications n({Result("a", services::TextMap{{"Position", "3"}})});
    // Its lifetime, not its address: a new row may well be built where the old one was freed.
    const std::weak_ptr<void> first = n.Row(0)->lifetimeToken();
    n.backend.fetchInventory.FailOnce({services::ErrorCode::ServerError, "caído"});
    n.world.Advance(61);
    EXPECT_EQ(n.backend.Count("FetchInventory"), 2u);
    EXPECT_TRUE(n.list->slots.empty()) << "the rows went; the failed poll added none";
    EXPECT_EQ(n.list->itemId, std::vector<std::string>{"a"}) << "pending ids survive a poll";
    n.world.Advance(60);
    ASSERT_EQ(n.list->slots.size(), 1u);
    EXPECT_TRUE(first.expired()) << "the row of the first poll was rebuilt";
    EXPECT_EQ(n.opened, 2);
    EXPECT_EQ(n.list->itemId, std::vector<std::string>{"a"}) << "no duplicate";
}

TEST(LeaderboardNotifications, TheMedalCountersShowTheirOwnCurrency) {
    test::FakeGameBackend backend;
    backend.inventory.VirtualCurrency = {{"MO", 3}, {"MB", 12}};
    test::World world;
    services::Services::Install({&backend, nullptr, nullptr, nullptr});
    game::SetMedals* medals = nullptr;
    world.Load([&](Scene&) {
        test::BuildContext();
        medals = GameObject::Create("Medallas")->AddComponent<game::SetMedals>();
        for (auto* field : {&medals->goldMedals, &medals->silverMedals, &medals->bronceMedals}) {
            *field = GameObject::Create("Texto", medals->transform())->AddComponent<Text>();
            (*field)->SetText("?");
        }
    });
    world.Frames(4);
    EXPECT_EQ(medals->goldMedals->text(), "3");
    EXPECT_EQ(medals->silverMedals->text(), "?") << "no \"MP\" balance: unchanged";
    EXPECT_EQ(medals->bronceMedals->text(), "12");
}

TEST(NotificationScreen, ShowsTheBodyThatFitsTheCodeAndCopiesIt) {
    test::FakeGameBackend backend;
    test::World world;
    services::Services::Install({&backend, nullptr, nullptr, nullptr});
    game::NotificationScreen* screen = nullptr;
    world.Load([&](Scene&) {
        auto* window = GameObject::Create("Notificacion");
        screen = window->AddComponent<game::NotificationScreen>();
        screen->notificationWithCode = GameObject::Create("Con codigo", window->transform());
        screen->notificationWithoutCode = GameObject::Create("Sin codigo", window->transform());
        screen->codeText = GameObject::Create("Codigo", window->transform())->AddComponent<Text>();
        for (int i = 0; i < 2; ++i)
            screen->terms.push_back(GameObject::Create("Texto", window->transform())->AddComponent<Text>());
    });
    const struct {
        const char* code;
        bool withCode;
    } cases[] = {{"TRIVO-2024", true}, {"", false}};
    for (const auto& c : cases) {
        screen->SetCode(c.code, "¡Ganaste un café!");
        EXPECT_EQ(screen->notificationWithCode->activeSelf(), c.withCode);
        EXPECT_EQ(screen->notificationWithoutCode->activeSelf(), !c.withCode);
        EXPECT_EQ(screen->codeText->text(), c.code);
        for (auto* label : screen->terms) EXPECT_EQ(label->text(), "¡Ganaste un café!");
        screen->CopyText();
        EXPECT_EQ(Clipboard::text(), c.code);
    }

    backend.ServerFunction("ClaimReward").FailOnce({services::ErrorCode::ServerError, "caído"});
    screen->Claimed("inst-9");
    world.Advance(1);
    const auto calls = backend.CallsTo("ClaimReward");
    ASSERT_EQ(calls.size(), 2u) << "a failure is repeated, then it stops";
    EXPECT_EQ(calls[1].args[0], (nlohmann::json{{"ItemInstance", "inst-9"}}));
}
