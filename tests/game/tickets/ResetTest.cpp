/*
 * Runs the ticket reset component in a simulated world against a fake backend, and checks when it
 * asks for its status, when it requests a reset and what its countdown labels show. `Resetting`
 * fixes the local clock, scripts the schedule and the status answer, then loads the scene; the
 * tests advance frames or seconds and read call counts, labels and the refresh counter. The clock
 * and the answers are set before the load, so the component meets them from its first frame. The
 * last test covers the purchase counter, which runs without a backend.
 */
#include <gtest/gtest.h>

#include "ContextScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/tickets/Reset.h"
#include "game/tickets/ResetTicketsTime.h"
#include "game/tickets/SetPlay.h"
#include "game/tickets/TicketPurchase.h"
#include "services/Error.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using Json = nlohmann::json;

namespace {
// A wall-clock time for SetLocalNow.
DateTime Local(int y, int mo, int d, int h, int mi) {
    return DateTime::FromParts(y, mo, d, h, mi);
}

// `backend` is declared before `world` and so destroyed after it: the scene's components still
// have a live backend while the world goes down.
struct Resetting {
    test::FakeGameBackend backend;
    test::World world;
    game::Reset* reset = nullptr;
    Text* label = nullptr;
    Text* playLabel = nullptr;
    int refreshes = 0;
    ScopedConnection refreshWatch;

    // Starts the reset component at that local time, with the "Trivolta" reset on `dia` at 20:00.
    Resetting(DateTime localNow, int dia, std::optional<int64_t> canResetMs) {
        world.SetLocalNow(localNow);
        // The "Cine" entry comes first and has another day and hour, so a lookup that took the
        // first item would give `dia` 3 and `hora` 1 and fail the schedule test.
        backend.titleData["ResetTime"] =
            R"({"Items":[{"Desafio":"Cine","Dia":3,"Hora":1,"Min":0,"Seg":0},{"Desafio":"Trivolta","Dia":)" +
            std::to_string(dia) + R"(,"Hora":20,"Min":0,"Seg":0,"TotalDiasHastaElReset":7}]})";
        Json internal = Json::object();
        // Without a value the key is absent and the answer is an empty object, which must leave
        // `canReset` false. With one, the milliseconds travel as text inside a `Value` field.
        if (canResetMs) internal["CanReset"] = {{"Value", std::to_string(*canResetMs)}};
        backend.ServerFunction("GetUserInternalData").Succeed(internal);
        backend.inventory.VirtualCurrency = {{"TK", 3}};
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        refreshWatch = game::GameEvents::OnRefreshUI.Connect([this] { ++refreshes; });
        world.Load([&](Scene&) {
            test::BuildContext();
            auto* o = GameObject::Create("Reset");
            label = GameObject::Create("Tiempo", o->transform())->AddComponent<Text>();
            playLabel = GameObject::Create("Tiempo Jugar", o->transform())->AddComponent<Text>();
            auto* timer = o->AddComponent<game::ResetTicketsTime>();
            timer->timerText = label;
            timer->playTimerText = playLabel;
            reset = o->AddComponent<game::Reset>();
            reset->resetTicketsTimer = timer;
            reset->play = o->AddComponent<game::SetPlay>();
        });
    }
};
}  // namespace

TEST(Reset, ReadsTheMainGameScheduleAndTheStatusThenWaitsForTheWeeklyMoment) {
    Resetting r(Local(2026, 1, 7, 10, 5), 1, std::nullopt);  // a Wednesday, reset on Mondays
    r.world.Frames(5);
    EXPECT_TRUE(r.reset->loadedCorrectly);
    EXPECT_EQ(r.reset->dia, 1);
    EXPECT_EQ(r.reset->hora, 20);
    EXPECT_EQ(r.reset->daysTilReset, 7);
    EXPECT_FALSE(r.reset->canReset);
    EXPECT_EQ(r.backend.Count("GetUserInternalData"), 1u) << "next Monday is still ahead";
    EXPECT_TRUE(r.reset->play->balanceReceived) << "the slots are refreshed with the status";
    // From Wednesday 10:05 to Monday 20:00 is five days, 9 h and 55 min: 5 * 24 + 9 = 129 h 55
    // min. The frames already run take a fraction of a second off it, and the label cuts to whole
    // minutes, hence 54.
    EXPECT_EQ(r.label->text(), "129h 54m") << "counts to Monday 20:00, not to midnight";
    EXPECT_EQ(r.playLabel->text(), r.label->text());
    EXPECT_EQ(r.backend.Count("ResetTickets"), 0u);
}

TEST(Reset, OnTheResetDayAfterItsTimeTheStatusIsAskedAgainOneRequestAtATime) {
    Resetting r(Local(2026, 1, 12, 21, 0), 1, std::nullopt);  // Monday, after 20:00
    r.world.Frames(3);
    // Holding the answer keeps the next request open, so the 30 frames below would add many calls
    // if the component did not wait for it. `before` leaves out the calls made in the first three
    // frames.
    r.backend.ServerFunction("GetUserInternalData").Hold();
    const size_t before = r.backend.Count("GetUserInternalData");
    r.world.Frames(30);
    EXPECT_EQ(r.backend.Count("GetUserInternalData"), before + 1)
        << "one status request in flight, not one a frame";
    EXPECT_TRUE(r.reset->statusRequestInFlight());
}

TEST(Reset, AStatusWhoseMomentHasComeRequestsTheResetOnceAndRefreshes) {
    // The status's UTC date is the 9th; at 20:00 local of that date the reset is due.
    const int64_t status =
        DateTime::FromParts(2026, 1, 9, 12, 0, 0, 0, DateTimeKind::Utc).ToUnixMilliseconds();
    // The 9th is a Friday, so `dia` 5 puts the weekly moment on the same 20:00 as the status's
    // moment, one minute ahead of the clock.
    Resetting r(Local(2026, 1, 9, 19, 59), 5, status);
    r.world.Frames(5);
    EXPECT_TRUE(r.reset->canReset);
    EXPECT_EQ(r.backend.Count("ResetTickets"), 0u);
    EXPECT_EQ(r.label->text(), "00m") << "less than a minute to the status's moment";
    // 61 seconds carry the clock from 19:59 past 20:00. A status that permits the reset is not
    // enough before that, as the zero count above shows.
    r.world.Advance(61);
    EXPECT_EQ(r.backend.Count("ResetTickets"), 1u);
    EXPECT_EQ(r.backend.Last("ResetTickets")->args[0], nullptr);
    EXPECT_EQ(r.refreshes, 1);
    r.world.Advance(2);
    EXPECT_EQ(r.backend.Count("ResetTickets"), 1u) << "never twice in a run";
}

TEST(Reset, FailedCallsAreRepeated) {
    const int64_t status =
        DateTime::FromParts(2026, 1, 9, 12, 0, 0, 0, DateTimeKind::Utc).ToUnixMilliseconds();
    // At 21:00 both the weekly moment and the status's moment have passed, so the reset is due at
    // once and the scripted failures are what stands in its way.
    Resetting r(Local(2026, 1, 9, 21, 0), 5, status);
    r.backend.fetchTitleData.FailOnce({services::ErrorCode::ConnectionFailed, "refused"});
    r.backend.ServerFunction("GetUserInternalData").FailOnce({services::ErrorCode::ServerError, "x"});
    r.backend.ServerFunction("ResetTickets").FailOnce({services::ErrorCode::ServerError, "y"});
    r.world.Advance(3);
    EXPECT_TRUE(r.reset->canReset);
    // One failed call and one successful repeat make two. The refresh count stays at one because a
    // failed reset does not announce a refresh.
    EXPECT_EQ(r.backend.Count("ResetTickets"), 2u);
    EXPECT_EQ(r.refreshes, 1);
}

TEST(TicketPurchase, CountsWithoutLowerBoundAndShowsTheTotal) {
    test::World world;
    game::TicketPurchase* counter = nullptr;
    Text *amount = nullptr, *price = nullptr, *total = nullptr;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Compra");
        counter = o->AddComponent<game::TicketPurchase>();
        counter->amoun = amount = GameObject::Create("a", o->transform())->AddComponent<Text>();
        counter->value = price = GameObject::Create("b", o->transform())->AddComponent<Text>();
        counter->totalPrice = total = GameObject::Create("c", o->transform())->AddComponent<Text>();
        counter->amountprice = 2.5f;
    });
    for (int i = 0; i < 3; ++i) counter->AddUp();
    world.Frames(1);
    EXPECT_EQ(amount->text(), "3");
    EXPECT_EQ(price->text(), "3");
    // 3 * 2.5 = 7.5, shown without decimals as 8; cutting the fraction off would give 7.
    EXPECT_EQ(total->text(), "8");
    // Four removals from 3 pass zero and end at -1, since the counter does not stop at 0.
    for (int i = 0; i < 4; ++i) counter->RemoveValue();
    world.Frames(1);
    EXPECT_EQ(amount->text(), "-1");
    // Switching the object off and on again puts the count back to 0, so a reopened purchase does
    // not go on from -1.
    counter->gameObject()->SetActive(false);
    counter->gameObject()->SetActive(true);
    EXPECT_EQ(counter->amount, 0);
}
