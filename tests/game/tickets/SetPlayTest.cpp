/*
 * Checks how a ticket balance and a staged reward become visible slots, flying tickets and the
 * play button, and how the balance and the texts are fetched. `PlayEntry` builds the widget with
 * its slots and button hidden, and supplies a function that creates the flying tickets and counts
 * them. The staged amount is static in `SetPlay`: it outlives a scene, so the tests set it before
 * they rely on it. Smaller tests cover dropping that reward and the plain balance label.
 */
#include <gtest/gtest.h>

#include "ContextScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/tickets/CancelTicketAnimation.h"
#include "game/tickets/DisplayCurrency.h"
#include "game/tickets/SetPlay.h"
#include "game/ui/OpenHowToPlay.h"
#include "game/widgets/FlyingAsset.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::SetPlay;

namespace {
struct PlayEntry {
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    SetPlay* play = nullptr;
    GameObject* button = nullptr;
    Text* desc = nullptr;
    Text* info = nullptr;
    game::OpenHowToPlay* howTo = nullptr;
    int flights = 0;

    explicit PlayEntry(int staged) {
        // Set before the scene loads, because the static amount would otherwise keep whatever an
        // earlier test left in it.
        SetPlay::ticketAmount = staged;
        // The main game's entry is second, so texts taken from the first item would read "Primera"
        // and "Uno" and fail the text test.
        backend.titleData["InfoTrivolta"] =
            R"({"Items":[{"Descripcion":"Primera","Info":"Uno"},{"Descripcion":"¡Jugá Trivolta!","Info":"10 preguntas"}]})";
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        world.Load([&](Scene&) {
            test::BuildContext();
            auto* widget = GameObject::Create("Jugar");
            button = GameObject::Create("Boton Jugar", widget->transform());
            // Hidden like the slots below, so whatever the tests find shown was switched on by
            // `SetPlay`.
            button->SetActive(false);
            desc = GameObject::Create("Descripcion", widget->transform())->AddComponent<Text>();
            info = GameObject::Create("Info", widget->transform())->AddComponent<Text>();
            howTo = widget->AddComponent<game::OpenHowToPlay>();
            play = widget->AddComponent<SetPlay>();
            for (int i = 0; i < 5; ++i) {
                auto* slot = GameObject::Create("Ticket " + std::to_string(i), widget->transform());
                slot->SetActive(false);
                play->tickets.push_back(slot);
            }
            play->playButton = button;
            play->playDesc = desc;
            play->infoText = info;
            play->howToPlay = howTo;
            play->flyingTicketPos = widget->transform();
            // The object is created under the parent that `SetPlay` passes in, and the counter
            // tells how many flights were started.
            play->flyingTicket = [this](Transform* parent) {
                ++flights;
                auto* o = GameObject::Create("Ticket volando", parent);
                o->AddComponent<game::FlyingAsset>();
                return o;
            };
        });
    }
    // Adds each slot's own active flag as 0 or 1.
    [[nodiscard]] int shownSlots() const {
        int n = 0;
        for (auto* s : play->tickets) n += s->activeSelf();
        return n;
    }
};
}  // namespace

// The row first shows the balance minus the staged amount, then the reward flies into the free
// slots. With 7 and 4 that is 3 slots at once, and 2 of the 4 tickets fly, as the row has five
// places. With 5 and 5 the row starts empty and five fly. With 3 and 5 the difference would be
// negative, so the balance is shown as it is and nothing flies.
TEST(SetPlay, SlotsAndPlayButtonFollowTheBalanceBeforeTheStagedReward) {
    const struct {
        int balance, staged;
        bool button;
        int slotsAtOnce, flights, slotsInTheEnd, stagedAfter;
    } cases[] = {
        {7, 0, true, 5, 0, 5, 0},   // five or more: the full row, under the play button
        {7, 4, false, 3, 2, 5, 0},  // two fly into slots 3 and 4; the rest has no free slot
        {2, 0, false, 2, 0, 2, 0},
        {3, 5, false, 3, 0, 3, 0},  // a reward larger than the balance cannot have arrived: the balance
        {5, 5, false, 0, 5, 5, 0},
    };
    for (const auto& c : cases) {
        PlayEntry e(c.staged);
        e.play->OnBalance(c.balance);
        // The button goes by the balance before the reward: 7 with 4 staged leaves it hidden,
        // although 7 with nothing staged shows it.
        EXPECT_EQ(e.button->activeSelf(), c.button) << c.balance << "/" << c.staged;
        EXPECT_EQ(e.shownSlots(), c.slotsAtOnce) << c.balance << "/" << c.staged;
        e.world.Frames(1);
        EXPECT_EQ(e.flights, c.flights) << "all in the same frame";
        // Two seconds let the flights land; the slots they fill count as shown from then on, not
        // from the start of the flight.
        e.world.Advance(2);
        EXPECT_EQ(e.shownSlots(), c.slotsInTheEnd) << c.balance << "/" << c.staged;
        // The staged amount is used up in each case, also where part of it found no slot or none
        // of it flew, so a later balance cannot replay it.
        EXPECT_EQ(SetPlay::ticketAmount, c.stagedAfter);
        if (c.flights > 0 && c.slotsInTheEnd == 5) {
            EXPECT_TRUE(e.button->activeSelf()) << "shown when the fifth lands";
        }
        // A later balance sets every slot, emptied ones included.
        e.play->OnBalance(1);
        // Where the row was full, four slots and the button have to be hidden again, so a balance
        // must switch things off as well as on.
        EXPECT_EQ(e.shownSlots(), 1) << c.balance << "/" << c.staged;
        EXPECT_FALSE(e.button->activeSelf());
    }
}

TEST(SetPlay, TheBalanceComesFromTheTicketCurrencyOnly) {
    PlayEntry e(0);
    e.backend.inventory.VirtualCurrency = {{"MO", 3}};
    e.play->GetAmountTickets();
    e.world.Frames(2);
    // A missing currency is not read as a balance of zero, which would count as received.
    EXPECT_FALSE(e.play->balanceReceived) << "no \"TK\": the slots are untouched";
    e.backend.inventory.VirtualCurrency = {{"TK", 4}};
    e.play->GetAmountTickets();
    e.world.Frames(2);
    EXPECT_EQ(e.shownSlots(), 4);
}

TEST(SetPlay, MainGameTextsAreFilledOnceTheTitleDataArrives) {
    PlayEntry e(0);
    EXPECT_EQ(e.desc->text(), "") << "no title data yet";
    EXPECT_EQ(e.backend.Count("FetchTitleData"), 1u) << "the widget asked for it";
    e.world.Frames(3);
    EXPECT_EQ(e.desc->text(), "¡Jugá Trivolta!");
    EXPECT_EQ(e.info->text(), "10 preguntas");
    EXPECT_EQ(game::prefs::Get(game::prefs::kHowsToPlay), 1) << "the how-to-play window opened on first use";
    // Still one request after the texts were filled: the widget does not ask again once the data
    // is there.
    EXPECT_EQ(e.backend.Count("FetchTitleData"), 1u);
}

// The reward lives in a static, so the cancel object works without a `SetPlay` in the scene and
// without being attached to a `GameObject`.
TEST(CancelTicketAnimation, DropsTheStagedReward) {
    test::World world;
    SetPlay::SetTickets(4);
    game::CancelTicketAnimation cancel;
    cancel.CancelAnimation();
    EXPECT_EQ(SetPlay::ticketAmount, 0);
}

TEST(DisplayCurrency, ShowsTheBalanceAndRefreshesWithTheInterface) {
    test::FakeGameBackend backend;
    test::World world;
    backend.inventory.VirtualCurrency = {{"TK", 12}};
    services::Services::Install({&backend, nullptr, nullptr, nullptr});
    Text* label = nullptr;
    world.Load([&](Scene&) {
        test::BuildContext();
        auto* o = GameObject::Create("Tickets");
        label = o->AddComponent<Text>();
        o->AddComponent<game::DisplayCurrency>()->text = label;
    });
    world.Frames(2);
    EXPECT_EQ(label->text(), "12");
    backend.inventory.VirtualCurrency = {{"TK", 7}};
    // The balance changes in the backend first; the event then makes the label ask for it again,
    // and the new number is in place one frame later.
    game::GameEvents::RefreshUI();
    world.Frames(1);
    EXPECT_EQ(label->text(), "7");
}
