/*
 * Checks how inventory items become result rows with medals, how accepting them consumes the items
 * and sends the medals flying, and how the periodic poll keeps rows and items in step. A fixture
 * serves a scripted inventory and catalogue, supplies factories for rows and flying medals, and
 * counts how often the window is asked to open. Tests change the inventory between polls and read
 * the list's rows, pending ids and medals. Two smaller tests cover the currency counters and the
 * screen that shows a code, where a failed claim is sent again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/core/UserData.h"

#include "game/core/Singleton.h"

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

// The one item id the fixture's catalogue knows. An item with another id, or a catalogue request
// for another version, finds no match.
constexpr const char* kTrophy = "Trofeo Leaderboard";

// Passing no map at all differs from passing a map that lacks a key: the first gives no row, the
// second gives a row that keeps the template's text.
ItemInstance Result(const std::string& instance, std::optional<services::TextMap> data,
                    const std::string& itemId = kTrophy) {
    return {itemId, instance, "", std::move(data)};
}

// The callbacks installed by the constructor capture this object's address, so it has to stay
// where it was built and must not be copied. The back end comes before the world in order to
// outlive the scene.
struct Notifications {
    test::FakeGameBackend backend;
    test::World world;
    LeaderboardNotificationsSetUp* list = nullptr;
    GameObject* endPos = nullptr;
    // The tests compare these textures by pointer, not by content, so four separate objects of
    // equal size are enough to tell the pictures apart.
    TexturePtr gold = std::make_shared<Texture>(1, 1), silver = std::make_shared<Texture>(1, 1),
               bronze = std::make_shared<Texture>(1, 1), blank = std::make_shared<Texture>(1, 1);
    std::vector<std::string> flyingCreated;  // colour of every flying medal created
    int opened = 0;

    explicit Notifications(std::vector<ItemInstance> items) {
        backend.inventory.Inventory = std::move(items);
        // The answer does not depend on which item caused the request, so the list itself has to
        // match the item id against the returned catalogue. This assignment of work is what leaves
        // the foreign prize without a row.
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
            // Starts hidden so that a test can see the landing medals turn it on.
            endPos->SetActive(false);
            list = window->AddComponent<LeaderboardNotificationsSetUp>();
            list->container = container->transform();
            list->startPos = start->transform();
            list->endPos = endPos->transform();
            list->openWindows.AddPersistent([this] { ++opened; });
            // Stands in for the row template. The blank picture and the texts "-" and "Ranking"
            // are recognisable defaults: where they survive, the list found nothing to write.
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
            // The inner function copies the colour because it is called long after this helper has
            // returned; a reference would dangle by then.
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

    // A wrong index throws here instead of reading past the end of the rows.
    [[nodiscard]] LeaderboardNotificationSlot* Row(size_t i) const { return list->slots.at(i); }
};

}  // namespace

// Both edges of each range are tried: up to 100 gives gold, 101 to 500 silver, and every other
// whole number bronze, which is why -3 lands there. Text that is not entirely a number, such as
// "12a", gets no medal but still has its row and opens the window.
TEST(LeaderboardNotifications, TheRankChoosesTheMedalOfTheRowAndOfTheFlight) {
    const struct {
        const char* position;
        const char* colour;  // nullptr: the template's picture stays, nothing flies
    } cases[] = {{"0", "oro"},      {"100", "oro"},   {"101", "plata"}, {"500", "plata"},
                 {"501", "bronce"}, {"-3", "bronce"}, {"12a", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        // A new fixture per case, since the row is built from the inventory present at the first
        // poll and the counters have to start at zero.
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

// Each of the first two items fails one condition: "premio" is not in the catalogue and
// "sin-datos" has no custom data. The other two pass, each with one of the two texts missing.
TEST(LeaderboardNotifications, OnlyCatalogueItemsWithCustomDataBecomeRowsAndArePending) {
    Notifications n({Result("premio", services::TextMap{{"Position", "1"}}, "Premio Trivolta"),
                     Result("sin-datos", std::nullopt), Result("a", services::TextMap{{"Position", "7"}}),
                     Result("b", services::TextMap{{"LeadeboardName", "Desafío"}})});
    EXPECT_EQ(n.backend.Count("FetchCatalog"), 4u) << "one catalogue request per inventory item";
    ASSERT_EQ(n.list->slots.size(), 2u);
    EXPECT_EQ(n.list->itemId, (std::vector<std::string>{"a", "b"}));
    // The window is asked to open once per added row, not once per poll.
    EXPECT_EQ(n.opened, 2);
    EXPECT_EQ(n.Row(1)->position->text(), "-") << "no \"Position\": the template's text stays";
    EXPECT_EQ(n.Row(1)->challengeName->text(), "Desafío");
    EXPECT_EQ(n.flyingCreated.size(), 1u) << "the row without a rank flies nothing";

    // Accepting goes through the pending ids, one call per id and in row order, and leaves the
    // list of ids empty.
    n.list->Accept();
    n.world.Frames(2);
    const auto consumed = n.backend.CallsTo("ConsumeItem");
    ASSERT_EQ(consumed.size(), 2u) << "the item without custom data is never consumed";
    // The value sent as "ItemId" is the id of the instance, not the catalogue id that both
    // trophies share.
    EXPECT_EQ(consumed[0].args[0], (nlohmann::json{{"ItemId", "a"}, {"Amount", 1}}));
    EXPECT_EQ(consumed[1].args[0]["ItemId"], "b");
    EXPECT_TRUE(n.list->itemId.empty());
}

// Ranks 3 and 300 give medals of different colours, so the names below also prove that the medals
// keep the order of the rows.
TEST(LeaderboardNotifications, EveryRowsMedalWaitsHiddenThenAllFlyAndLandOnTheTarget) {
    Notifications n({Result("a", services::TextMap{{"Position", "3"}}),
                     Result("b", services::TextMap{{"Position", "300"}})});
    ASSERT_EQ(n.list->medals.size(), 2u);
    // A copy, because the list empties its own vector once the medals have landed and the test
    // still has to look at them afterwards.
    const auto flight = n.list->medals;
    EXPECT_EQ(flight[0]->gameObject()->name(), "Medalla oro");
    EXPECT_EQ(flight[1]->gameObject()->name(), "Medalla plata");
    for (auto* medal : flight) EXPECT_FALSE(medal->gameObject()->activeSelf()) << "nothing over the rows yet";
    n.list->Accept();
    // Checked before any frame has run: the first medal starts inside Accept() itself, the second
    // only after its delay.
    EXPECT_TRUE(flight[0]->started);
    EXPECT_TRUE(flight[0]->gameObject()->activeSelf());
    n.world.Frames(4);
    EXPECT_TRUE(flight[1]->started) << "the next one 0.05 s later";
    // Two seconds are enough for both flights but far less than the minute between polls, so no
    // poll can remove the rows before the checks below.
    n.world.Advance(2);
    EXPECT_TRUE(n.endPos->activeSelf()) << "the target shows once the medals landed";
    for (auto* medal : flight) EXPECT_FALSE(medal->gameObject()->activeSelf());
    EXPECT_TRUE(n.list->medals.empty());
    EXPECT_EQ(n.list->slots.size(), 2u) << "rows stay until the items are gone";
}

TEST(LeaderboardNotifications, AcceptWithNothingPendingCallsNoServerFunction) {
    Notifications n({});
    EXPECT_EQ(n.backend.Count("FetchCatalog"), 0u);
    n.list->Accept();
    n.world.Frames(2);
    EXPECT_EQ(n.backend.Count("ConsumeItem"), 0u);
}

// The poll leaves an open window alone: the same results keep their rows and open nothing again; a
// new result adds its row and opens the window; a consumed one takes its row (and medal) away.
TEST(LeaderboardNotifications, EveryMinuteOnlyNewResultsAddRowsAndGoneOnesLeave) {
    Notifications n({Result("a", services::TextMap{{"Position", "3"}})});
    // Kept to compare addresses later: an equal pointer means the row survived the polls and was
    // not replaced by an equal one.
    auto* first = n.Row(0);
    // The first poll already ran in the fixture, so this failure hits the second one. It is not
    // repeated at once; the count of 2 after 61 seconds shows that the list waits for the next
    // minute.
    n.backend.fetchInventory.FailOnce({services::ErrorCode::ServerError, "caído"});
    n.world.Advance(61);
    EXPECT_EQ(n.backend.Count("FetchInventory"), 2u);
    ASSERT_EQ(n.list->slots.size(), 1u) << "a failed poll changes nothing";
    n.world.Advance(60);
    ASSERT_EQ(n.list->slots.size(), 1u);
    EXPECT_EQ(n.Row(0), first) << "not rebuilt";
    EXPECT_EQ(n.opened, 1) << "not opened again";
    EXPECT_EQ(n.list->itemId, std::vector<std::string>{"a"}) << "no duplicate";
    EXPECT_EQ(n.flyingCreated.size(), 1u);

    // Rank 600 gives a bronze medal, while "a" with rank 3 has a gold one. The two colours later
    // tell which medal was removed.
    n.backend.inventory.Inventory.push_back(Result("b", services::TextMap{{"Position", "600"}}));
    n.world.Advance(60);
    ASSERT_EQ(n.list->slots.size(), 2u);
    EXPECT_EQ(n.opened, 2);
    EXPECT_EQ(n.list->medals.size(), 2u);

    // Removes "a", the first item, as if the server had consumed it. The row and medal of "b" must
    // remain although their index moves from 1 to 0.
    n.backend.inventory.Inventory.erase(n.backend.inventory.Inventory.begin());
    n.world.Advance(60);
    ASSERT_EQ(n.list->slots.size(), 1u);
    EXPECT_EQ(n.list->medals.size(), 1u) << "the gone row's medal went with it";
    EXPECT_EQ(n.list->medals[0]->gameObject()->name(), "Medalla bronce");
}

TEST(LeaderboardNotifications, TheMedalCountersShowTheirOwnCurrency) {
    test::FakeGameBackend backend;
    // Leaves out one of the three balances on purpose: a missing currency must keep the label as
    // it is and not be shown as 0.
    backend.inventory.VirtualCurrency = {{"MO", 3}, {"MB", 12}};
    test::World world;
    services::Services::Install({&backend, nullptr, nullptr, nullptr});
    game::SetMedals* medals = nullptr;
    world.Load([&](Scene&) {
        test::BuildContext();
        medals = GameObject::Create("Medallas")->AddComponent<game::SetMedals>();
        // Loops over the addresses of the fields, so that each new label is stored in the
        // component itself and not in a copy of the pointer.
        for (auto* field : {&medals->goldMedals, &medals->silverMedals, &medals->bronceMedals}) {
            *field = GameObject::Create("Texto", medals->transform())->AddComponent<Text>();
            (*field)->SetText("?");
        }
    });
    world.Frames(4);
    EXPECT_EQ(medals->goldMedals->text(), "3");
    EXPECT_EQ(medals->silverMedals->text(), "?") << "no \"MP\" balance: unchanged";
    EXPECT_EQ(medals->bronceMedals->text(), "12");
    // A medal received: the next inventory read, whoever made it, shows it.
    backend.inventory.VirtualCurrency["MO"] = 4;
    // The read is started through the shared user data and not by the counters, which proves that
    // they follow inventory reads made elsewhere.
    game::Singleton::Instance()->DataUser()->GetUserInventory("TK", {});
    world.Frames(2);
    EXPECT_EQ(medals->goldMedals->text(), "4");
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
    // Both cases use the same screen, so the second one also proves that an earlier code is
    // cleared from the label, the panels swap, and copying replaces the clipboard's content with
    // the empty text.
    for (const auto& c : cases) {
        screen->SetCode(c.code, "¡Ganaste un café!");
        EXPECT_EQ(screen->notificationWithCode->activeSelf(), c.withCode);
        EXPECT_EQ(screen->notificationWithoutCode->activeSelf(), !c.withCode);
        EXPECT_EQ(screen->codeText->text(), c.code);
        for (auto* label : screen->terms) EXPECT_EQ(label->text(), "¡Ganaste un café!");
        screen->CopyText();
        EXPECT_EQ(Clipboard::text(), c.code);
    }

    // One failure is queued, so the first call fails and the second succeeds. Any further call
    // within the second would raise the count above 2.
    backend.ServerFunction("ClaimReward").FailOnce({services::ErrorCode::ServerError, "caído"});
    screen->Claimed("inst-9");
    world.Advance(1);
    const auto calls = backend.CallsTo("ClaimReward");
    ASSERT_EQ(calls.size(), 2u) << "a failure is repeated, then it stops";
    EXPECT_EQ(calls[1].args[0], (nlohmann::json{{"ItemInstance", "inst-9"}}));
}
