/*
 * Checks the prize list from the inventory read to the claim. The fixture builds the menu with its
 * slots, pop-up, badge and home tabs on top of a scripted back end and HTTP transport, and writes
 * each callback into one log so that tests can check their order. Inventory items that the
 * catalogue knows become slots; pressing one either prepares a claim for the shared claim button
 * or opens the pop-up with a text and code. Further tests cover the slot's picture download with
 * its limited attempts and a height animation that reports its end.
 */
#include <gtest/gtest.h>

#include "game/core/UserData.h"

#include "game/core/Singleton.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/NotificationScreen.h"
#include "game/prizes/ExpandSlot.h"
#include "game/prizes/PriceSlot.h"
#include "game/prizes/PricesMenu.h"
#include "game/tickets/ContextScene.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/ui/UIPopUp.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

using namespace engine;
using game::PriceSlot;
using game::PricesMenu;
using services::ItemInstance;
using services::TextMap;

namespace {

constexpr const char* kPrize = "Premio Trivolta";

// Callbacks capture this object's address, so it must not be copied or moved. The back end and the
// transport are installed by pointer and are declared before the world in order to outlive the
// scene's objects.
struct PrizeScreen {
    test::FakeGameBackend backend;
    test::FakeHttpTransport http;
    test::World world;
    PricesMenu* menu = nullptr;
    game::UIHomeScreenManager* home = nullptr;
    GameObject* noRewards = nullptr;
    GameObject* badge = nullptr;
    Button* claimButton = nullptr;
    CanvasGroup* notificationGroup = nullptr;
    std::vector<std::string> log;  // "press", "claim <title>", "send <instance>"

    // Without an available claim the sending callback is left empty, the state in which the menu
    // can only log that claiming is not possible.
    explicit PrizeScreen(std::vector<ItemInstance> items, bool claimAvailable = true) {
        backend.inventory.Inventory = std::move(items);
        // Two known items, one shown with the prize template and one with the notification
        // template. An id outside this list gets no slot.
        backend.catalog = {{kPrize, "", "", ""}, {"Cupon Cafe", "", "", ""}};
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        Http::SetTransport(&http);
        world.Load([&](Scene&) {
            test::BuildContext();
            home = GameObject::Create("Home")->AddComponent<game::UIHomeScreenManager>();
            for (auto category : {game::UIHomeScreenType::Notifications, game::UIHomeScreenType::Menu}) {
                auto* tab = GameObject::Create("Tab", home->transform());
                tab->AddComponent<CanvasGroup>();
                auto* shown = tab->AddComponent<game::UIHomeScreen>();
                shown->Category = category;
                shown->homeManager = home;
            }
            auto* screen = GameObject::Create("Premios");
            noRewards = GameObject::Create("Sin premios", screen->transform());
            badge = GameObject::Create("Insignia", screen->transform());
            badge->SetActive(false);
            claimButton = GameObject::Create("Reclamar", screen->transform())->AddComponent<Button>();

            auto* popUp = GameObject::Create("Notification PopUp", screen->transform());
            notificationGroup = GameObject::Create("Grupo", popUp->transform())->AddComponent<CanvasGroup>();
            // Starts transparent, so that an alpha of 1 later proves the pop-up was opened.
            notificationGroup->alpha = 0;
            auto* up = popUp->AddComponent<game::UIPopUp>();
            up->popupType = game::PopUpType::Notification;
            up->screenObj = notificationGroup;
            auto* notifications = popUp->AddComponent<game::NotificationScreen>();
            notifications->codeText = GameObject::Create("Codigo", popUp->transform())->AddComponent<Text>();
            notifications->terms.push_back(
                GameObject::Create("Texto", popUp->transform())->AddComponent<Text>());

            menu = screen->AddComponent<PricesMenu>();
            menu->slotContainer = GameObject::Create("Lista", screen->transform())->transform();
            menu->noRewards = noRewards;
            menu->notification = badge;
            menu->claimButton = claimButton;
            menu->notifications = notifications;
            menu->homeManager = home;
            menu->pressButtonSlot.AddPersistent([this] { log.push_back("press"); });
            // Logs the instance id, which tells apart two prizes that have the same item id and
            // the same title.
            menu->claim = [this](const ItemInstance& item) { log.push_back("claim " + item.ItemInstanceId); };
            if (claimAvailable)
                menu->claimPrice = [this](const ItemInstance&, const std::string& id) {
                    log.push_back("send " + id);
                };
            // Builds both templates with the same parts. Only the object's name differs, and that
            // is how a test sees which template the menu chose.
            auto slot = [](const std::string& name) {
                return [name](Transform* parent) {
                    auto* o = GameObject::Create(name, parent);
                    auto* s = o->AddComponent<PriceSlot>();
                    s->button = o->AddComponent<Button>();
                    s->slotImage = GameObject::Create("Imagen", o->transform())->AddComponent<Image>();
                    s->slotPriceName = GameObject::Create("Titulo", o->transform())->AddComponent<Text>();
                    return o;
                };
            };
            menu->slot = slot("Premio");
            menu->slotNotification = slot("Aviso");
        });
        // Lets the inventory and catalogue answers arrive, so a test starts with the slots already
        // built.
        world.Frames(4);
    }

    // Reads the container's children in order, so the result follows the order on screen. The
    // pointers can be compared between two calls to see whether slots were rebuilt.
    [[nodiscard]] std::vector<PriceSlot*> Slots() const {
        std::vector<PriceSlot*> out;
        for (size_t i = 0; i < menu->slotContainer->childCount(); ++i)
            out.push_back(menu->slotContainer->GetChild(i)->gameObject()->GetComponent<PriceSlot>());
        return out;
    }
};

// The data map is always present here, even if empty. An item with no map at all has to be written
// out by hand.
ItemInstance Prize(const std::string& instance, TextMap data) {
    return {kPrize, instance, "", std::move(data)};
}

}  // namespace

TEST(PricesMenu, AnEmptyInventoryShowsOnlyTheEmptyPanel) {
    PrizeScreen s({});
    EXPECT_TRUE(s.noRewards->activeSelf());
    EXPECT_EQ(s.backend.Count("FetchCatalog"), 0u);
    EXPECT_TRUE(s.Slots().empty());
    EXPECT_FALSE(s.badge->activeSelf());
}

// The claimed mark counts only with the exact value "True", while the badge looks just for the
// key: "true" and "x" leave a prize claimable but still keep the badge off.
TEST(PricesMenu, SlotsFollowTheInventoryWhereTheCatalogueKnowsTheItem) {
    PrizeScreen s(
        {Prize("p1", {{"TituloDelPremio", "Desayuno para dos"}, {"AlreadyClaimed", "True"}}),
         {"Desconocido", "x1", "", TextMap{{"TituloDelPremio", "No listado"}, {"AlreadyClaimed", "False"}}},
         Prize("p2", {{"TituloDelPremio", "Entradas"}, {"AlreadyClaimed", "true"}}),
         {"Cupon Cafe", "n1", "", TextMap{{"TituloDelPremio", "Café"}, {"AlreadyClaimed", "x"}}}});
    EXPECT_FALSE(s.noRewards->activeSelf());
    EXPECT_EQ(s.backend.Last("FetchCatalog")->args[0], "") << "the default catalogue";
    auto slots = s.Slots();
    ASSERT_EQ(slots.size(), 3u) << "the item the catalogue lacks gets no slot";
    EXPECT_EQ(slots[0]->gameObject()->name(), "Premio");
    EXPECT_EQ(slots[0]->slotPriceName->text(), "Desayuno para dos - ADQUIRIDO");
    EXPECT_FALSE(slots[0]->button->interactable());
    EXPECT_EQ(slots[0]->slotImage->material, Image::Material::Grayscale);
    EXPECT_EQ(slots[1]->slotPriceName->text(), "Entradas") << "\"true\" in lower case is not claimed";
    EXPECT_TRUE(slots[1]->button->interactable());
    EXPECT_EQ(slots[2]->gameObject()->name(), "Aviso");
    EXPECT_FALSE(s.badge->activeSelf()) << "every item carries \"AlreadyClaimed\"";
}

// The two cases are an item without any data and one whose data lacks the key. Neither is in the
// catalogue, so the badge has to depend on the inventory alone.
TEST(PricesMenu, AnItemWithoutAlreadyClaimedShowsTheBadgeEvenWithoutASlot) {
    for (auto data : {std::optional<TextMap>{}, std::optional<TextMap>{TextMap{{"TituloDelPremio", "X"}}}}) {
        PrizeScreen s({{"Desconocido", "x1", "", data}});
        EXPECT_TRUE(s.Slots().empty());
        EXPECT_TRUE(s.badge->activeSelf());
    }
}

TEST(PricesMenu, FailedFetchesAreRepeatedUntilTheyAnswer) {
    PrizeScreen s({Prize("p1", {})});
    EXPECT_EQ(s.Slots().size(), 1u);
    // A second screen over the same back end whose first answers fail.
    s.backend.ClearCalls();
    s.backend.inventory.Inventory.push_back(Prize("p2", {}));
    s.backend.fetchInventory.FailOnce({services::ErrorCode::ServerError, "caído"});
    s.backend.fetchCatalog.FailOnce({services::ErrorCode::TimedOut, "lento"});
    s.backend.fetchCatalog.FailOnce({services::ErrorCode::TimedOut, "lento"});
    s.menu->CheckForPrices();
    s.world.Advance(3);
    // One failure plus one answer for the inventory, two failures plus one answer for the
    // catalogue. A single catalogue answer serves both items.
    EXPECT_EQ(s.backend.Count("FetchInventory"), 2u);
    EXPECT_EQ(s.backend.Count("FetchCatalog"), 3u);
    // Two slots and not three: the prize that already had one is not added a second time.
    EXPECT_EQ(s.Slots().size(), 2u);
}

// A prize granted while the game runs appears with the next inventory anyone reads (the header's
// counter, the result poll), without leaving and coming back.
TEST(PricesMenu, APrizeGrantedWhileRunningAppearsWithTheNextInventoryRead) {
    PrizeScreen s({});
    EXPECT_TRUE(s.noRewards->activeSelf());
    s.backend.inventory.Inventory.push_back(Prize("p1", {{"TituloDelPremio", "Entradas"}}));
    // The read goes through the shared user data and the menu is never called, so the new slot can
    // only come from the menu following that read.
    game::Singleton::Instance()->DataUser()->GetUserInventory("TK", {});
    s.world.Frames(3);
    EXPECT_FALSE(s.noRewards->activeSelf());
    ASSERT_EQ(s.Slots().size(), 1u);
    // The same items again build nothing anew.
    const auto before = s.Slots();
    game::Singleton::Instance()->DataUser()->GetUserInventory("TK", {});
    s.world.Frames(3);
    EXPECT_EQ(s.Slots(), before);
}

TEST(PricesMenu, ShowingTheTabReadsTheInventoryAgain) {
    PrizeScreen s({});
    // Added on the server side only. Nothing on screen changes until showing the tab causes a new
    // read.
    s.backend.inventory.Inventory.push_back(Prize("p1", {{"TituloDelPremio", "Entradas"}}));
    s.home->ShowHomeScreen(game::UIHomeScreenType::Notifications);
    s.world.Frames(3);
    EXPECT_EQ(s.Slots().size(), 1u);
    EXPECT_FALSE(s.noRewards->activeSelf());
}

TEST(PricesMenu, PressingAPrizePreparesItsOwnClaimAndTheClaimGreysTheSlotAtOnce) {
    // The first two prizes differ in nothing but their instance id, so a claim matched by item id
    // or title would pick the wrong one. The third has no challenge name.
    PrizeScreen s({Prize("p1", {{"TituloDelPremio", "Entradas"}, {"NombreDesafio", "Desafío 5/3/2024"}}),
                   Prize("p2", {{"TituloDelPremio", "Entradas"}, {"NombreDesafio", "Desafío 5/3/2024"}}),
                   Prize("p3", {{"TituloDelPremio", "Remera"}})});
    auto slots = s.Slots();
    ASSERT_EQ(slots.size(), 3u);
    slots[1]->button->Press();
    EXPECT_EQ(s.log, (std::vector<std::string>{"press", "claim p2"}));
    // No frame runs between this press and the checks, so the slot has to turn grey in the press
    // itself and not when a server answer arrives.
    s.claimButton->Press();
    EXPECT_EQ(s.log.back(), "send p2") << "two prizes of one item id are claimed by their own instance";
    EXPECT_FALSE(slots[1]->button->interactable());
    EXPECT_EQ(slots[1]->slotPriceName->text(), "Entradas - ADQUIRIDO");
    EXPECT_TRUE(slots[0]->button->interactable());

    s.log.clear();
    slots[2]->button->Press();
    s.claimButton->Press();
    // An exact comparison: had the claim for "p2" stayed attached to the shared button, this press
    // would have sent it again and added a line.
    EXPECT_EQ(s.log, (std::vector<std::string>{"press", "claim p3"}))
        << "no \"NombreDesafio\": nothing to claim";
    EXPECT_TRUE(slots[2]->button->interactable());
}

TEST(PricesMenu, WithoutAClaimSenderTheClaimIsLoggedAsNotAvailableAndNothingGreys) {
    PrizeScreen s({Prize("p1", {{"TituloDelPremio", "Entradas"}, {"NombreDesafio", "Desafío"}})}, false);
    auto slots = s.Slots();
    slots[0]->button->Press();
    s.claimButton->Press();
    EXPECT_TRUE(s.world.LogContains("not available yet"));
    // Nothing was sent, so the slot must stay pressable and keep its title without the suffix.
    EXPECT_TRUE(slots[0]->button->interactable());
    EXPECT_EQ(slots[0]->slotPriceName->text(), "Entradas");
}

TEST(PricesMenu, ANotificationSlotOpensThePopUpWithItsTextAndCode) {
    PrizeScreen s(
        {{"Cupon Cafe", "n1", "", TextMap{{"TermsOrNotification", "Canjealo en caja"}, {"Code", "CAFE-7"}}},
         {"Cupon Cafe", "n2", "", std::nullopt}});
    auto slots = s.Slots();
    ASSERT_EQ(slots.size(), 2u);
    slots[0]->button->Press();
    s.world.Frames(2);
    EXPECT_TRUE(s.notificationGroup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(s.notificationGroup->alpha, 1);
    EXPECT_EQ(s.menu->notifications->codeString, "CAFE-7");
    EXPECT_EQ(s.menu->notifications->terms[0]->text(), "Canjealo en caja");
    // The pop-up still holds the first item's texts, so this press proves they are replaced and
    // not merely left unset.
    slots[1]->button->Press();
    EXPECT_EQ(s.menu->notifications->codeString, "") << "no entries: no code, no text";
    EXPECT_EQ(s.menu->notifications->terms[0]->text(), "");
}

TEST(PriceSlot, APictureIsTriedSixTimesInARowThenLeftEmpty) {
    const auto png = *PictureCodec::EncodePng(Texture(40, 30));
    // Six requests are the limit. With 0 failures one request is enough, with 5 the sixth still
    // succeeds, and with 6 no seventh follows although it would have been answered.
    const struct {
        int failures;
        bool shown;
    } cases[] = {{0, true}, {5, true}, {6, false}};
    for (const auto& c : cases) {
        PrizeScreen s({});
        // Made by hand and given only an image, because an empty inventory leaves the menu with no
        // slots of its own.
        auto* slot = GameObject::Create("Premio", s.menu->slotContainer)->AddComponent<PriceSlot>();
        slot->slotImage = GameObject::Create("Imagen", slot->transform())->AddComponent<Image>();
        // Alternates refused connections with status 503, so a failed connection and an error
        // status must both count as attempts. These single answers are used up before the lasting
        // one set below.
        for (int i = 0; i < c.failures; ++i)
            s.http.RespondOnce("premio.png", i % 2 ? test::FakeHttpTransport::Status(503)
                                                   : test::FakeHttpTransport::Refused());
        s.http.Respond("premio.png", test::FakeHttpTransport::Ok(png));
        slot->SetSlot(Prize("p1", {{"ImagenPremio", "http://img/premio.png"}}));
        // Has to be long enough for all six attempts and the waits between them; a shorter time
        // would leave the count too low.
        s.world.Advance(20);
        EXPECT_EQ(s.http.Count("premio.png"), static_cast<size_t>(std::min(c.failures + 1, 6))) << c.failures;
        EXPECT_EQ(slot->slotImage->sprite != nullptr, c.shown) << c.failures;
        if (c.shown) {
            EXPECT_EQ(slot->slotImage->transform()->sizeDelta(), (Vector2{40, 30})) << "its own pixel size";
            // A success sets the counter back, so a later picture gets its full number of attempts
            // again.
            EXPECT_EQ(slot->retry, 0);
        }
    }
}

TEST(ExpandSlot, GrowsToFullHeightThenAnnouncesTheEnd) {
    test::World world;
    game::ExpandSlot* expand = nullptr;
    std::vector<std::string> raised;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Ranura");
        // The size must be set before the component is added, since it remembers this height as
        // the full one and then collapses the rectangle to 0.
        o->transform()->SetSizeDelta({800, 200});
        expand = o->AddComponent<game::ExpandSlot>();
        expand->speed = 2;
        expand->Continue.AddPersistent([&] { raised.push_back("Continue"); });
        expand->EndExpand.AddPersistent([&] { raised.push_back("EndExpand"); });
    });
    auto* rect = expand->transform();
    EXPECT_EQ(rect->sizeDelta(), (Vector2{800, 0}));
    expand->StartAnimation();
    world.Advance(0.25);
    // At speed 2 a quarter of a second covers 0.25 * 2 = 0.5 of the height, 100 of 200. The
    // tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(rect->sizeDelta().y, 100, 10);
    // Brings the total to 0.75 s, beyond the 0.5 s that full height needs, so the height has to be
    // capped at 200.
    world.Advance(0.5);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{800, 200})) << "never beyond full height";
    EXPECT_EQ(raised, (std::vector<std::string>{"Continue", "EndExpand"}));
    EXPECT_FALSE(expand->started);

    raised.clear();
    expand->StartAnimation();
    world.Frames(1);
    // Skipping after one frame jumps to full height and raises only the end event; "Continue"
    // belongs to an animation that ran to its end.
    expand->Skip();
    EXPECT_EQ(raised, std::vector<std::string>{"EndExpand"});
    EXPECT_EQ(rect->sizeDelta(), (Vector2{800, 200}));
}
