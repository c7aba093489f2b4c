/*
 * Drives the challenge widgets through a test world whose frames and clock the tests move by hand,
 * then reads back texts, active states, materials and timers. Countdown formatting is checked as a
 * plain function, while buttons and icons share one small scene in which FrameOff starts a
 * countdown and later frames or a pause shorten it. The menu test sets the local time before it
 * starts the closing countdown. The picture test replaces the global HTTP transport and has to put
 * it back before its fake goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeButton.h"
#include "game/challenges/ChallengeCountdown.h"
#include "game/challenges/ChallengeMainMenuIcons.h"
#include "game/challenges/ChallengeMenu.h"
#include "game/challenges/LoadChallengeImage.h"
#include "game/core/ChallengeInformation.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

using engine::DateTime;
using engine::GameObject;
using game::ChallengeCountdown;

// Format drops leftover seconds instead of rounding, so 59 gives 00h 00m and 48 * 3600 - 1 gives
// 47h 59m. Hours do not wrap at a day, as 24h 01m shows, and a negative remainder reads as zero.
TEST(ChallengeCountdown, ShowsTheWholeHoursAndTheMinutesWithTwoDigits) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{30 * 3600, "30h 00m"},
                 {61, "00h 01m"},
                 {59, "00h 00m"},
                 {0, "00h 00m"},
                 {-5, "00h 00m"},
                 {23 * 3600 + 59 * 60 + 59, "23h 59m"},
                 {48 * 3600 - 1, "47h 59m"},
                 {24 * 3600 + 60, "24h 01m"}};
    for (const auto& c : cases) EXPECT_EQ(ChallengeCountdown::Format(c.seconds), c.text) << c.seconds;
}

namespace {
// The countdown objects and the marker image are children created here and wired by hand, since
// the widgets reach them through their public fields.
struct Widgets {
    test::World world;
    game::ChallengeButton* button = nullptr;
    game::ChallengeMainMenuIcons* icon = nullptr;
    int completed = 0;
    Widgets() {
        world.Load([this](engine::Scene&) {
            auto* b = GameObject::Create("Boton");
            button = b->AddComponent<game::ChallengeButton>();
            button->CD = GameObject::Create("CD", b->transform());
            button->CDText = GameObject::Create("CDText", b->transform())->AddComponent<engine::Text>();
            button->challengeImage =
                GameObject::Create("Marca", b->transform())->AddComponent<engine::Image>();
            // Counts how often the button reports itself available, so tests can compare the count
            // across frames.
            button->timeCompleted.AddPersistent([this] { ++completed; });
            auto* i = GameObject::Create("Icono");
            icon = i->AddComponent<game::ChallengeMainMenuIcons>();
            icon->CD = GameObject::Create("CD", i->transform());
            icon->CDText = GameObject::Create("CDText", i->transform())->AddComponent<engine::Text>();
        });
    }
};
}  // namespace

TEST(ChallengeButton, CountsDownGreyedThenHoldsTheAvailableLookAndRaisesEveryFrame) {
    Widgets w;
    w.world.Frames(1);
    EXPECT_EQ(w.completed, 1) << "an available button raises timeCompleted";
    w.button->FrameOff(30 * 3600);
    // One frame takes a little off the 30 hours, and the dropped seconds then turn the text into
    // 29h 59m.
    w.world.Frames(1);
    EXPECT_EQ(w.button->CDText->text(), "29h 59m");
    EXPECT_TRUE(w.button->CD->activeSelf());
    EXPECT_EQ(w.button->challengeImage->material, engine::Image::Material::Grayscale);

    w.button->FrameOff(2);
    // The button already raised the event while it was available earlier, so the count restarts to
    // cover this countdown alone.
    w.completed = 0;
    w.world.Advance(2.5);
    EXPECT_FALSE(w.button->CD->activeSelf());
    EXPECT_EQ(w.button->CDText->text(), "");
    EXPECT_EQ(w.button->challengeImage->material, engine::Image::Material::Default);
    // How many frames follow the end of the 2 seconds within the 2.5 is left open, so the exact
    // check below is relative: three more frames must add exactly three events.
    const int after = w.completed;
    EXPECT_GT(after, 0);
    w.world.Frames(3);
    EXPECT_EQ(w.completed, after + 3);
}

TEST(ChallengeMainMenuIcons, APauseShortensTheCountdownsOfIconsAndListButtonsAlike) {
    Widgets w;
    w.button->FrameOff(3600);
    w.icon->FrameOff(3600);
    w.icon->OnApplicationPause(true);
    w.button->OnApplicationPause(true);
    // Only the clock moves here and no frame runs, so the ten minutes can reach the timers only
    // through the pause calls: 3600 - 600 = 3000.
    w.world.clock().Advance(engine::TimeSpan::FromMinutes(10));
    w.icon->OnApplicationPause(false);
    w.button->OnApplicationPause(false);
    EXPECT_FLOAT_EQ(w.icon->timer, 3000);
    EXPECT_FLOAT_EQ(w.button->timer, 3000);
}

// The end lies at minute 59 of the hour before the given one, with hour 0 wrapping to 23. For hour
// 20 at 19:00 that leaves 59 minutes; at 20:30 today's 19:59 has passed, so it counts to
// tomorrow's, 23h 29m away.
TEST(ChallengeMenu, TheClosingCountdownRunsToMinute59OfTheHourBefore) {
    const struct {
        int hour;
        int nowHour, nowMinute;
        int endTime;
        const char* text;
    } cases[] = {{20, 19, 0, 19, "00h 59m"},
                 {20, 20, 30, 19, "23h 29m"},
                 {0, 23, 0, 23, "00h 59m"},
                 {0, 0, 0, 23, "23h 59m"}};
    for (const auto& c : cases) {
        test::World world;
        game::ChallengeMenu* menu = nullptr;
        GameObject* panel = nullptr;
        world.Load([&](engine::Scene&) {
            menu = GameObject::Create("Detalle")->AddComponent<game::ChallengeMenu>();
            panel = GameObject::Create("Panel", menu->transform());
            menu->challengeTime =
                GameObject::Create("Tiempo", panel->transform())->AddComponent<engine::Text>();
        });
        world.SetLocalNow(DateTime::FromParts(2026, 5, 4, c.nowHour, c.nowMinute, 0));
        menu->SetTimer(c.hour, "si");
        world.Frames(1);
        EXPECT_EQ(menu->endTime, c.endTime);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(menu->challengeTime->text(), c.text) << c.hour << " at " << c.nowHour << ":" << c.nowMinute;
        // The comparison is case-sensitive: "Si" hides the panel but leaves the countdown started
        // by the first call in place.
        menu->SetTimer(c.hour, "Si");
        EXPECT_FALSE(panel->activeSelf()) << "only \"si\" closes";
        EXPECT_TRUE(menu->endTimeSet) << "an earlier countdown keeps running";
    }
}

TEST(LoadChallengeImage, AnAlwaysFailingPictureIsRequestedSixTimesInAll) {
    test::FakeHttpTransport http;
    test::World world;
    engine::Http::SetTransport(&http);
    http.Respond("final.png", test::FakeHttpTransport::Refused());
    game::ChallengeInformation settings;
    settings.texture = "http://img/final.png";
    GameObject* sweep = nullptr;
    world.Load([&](engine::Scene&) {
        auto* object = GameObject::Create("Final");
        auto* loader = object->AddComponent<game::LoadChallengeImage>();
        loader->image = object->AddComponent<engine::RawImage>();
        sweep = GameObject::Create("Brillo", object->transform());
        loader->sweep = sweep;
        loader->challengeInfo = &settings;
    });
    world.Frames(12);
    // Six is the first request plus five repeats; the twelve frames leave room for more, so the
    // count also shows that the repeating stops.
    EXPECT_EQ(http.Count("final.png"), 6u);
    EXPECT_TRUE(sweep->activeSelf());
    // The transport is a global pointer to a local object, so it is cleared before that object
    // dies. The checks above are EXPECTs, which carry on after a failure, so this line is still
    // reached.
    engine::Http::SetTransport(nullptr);
}
