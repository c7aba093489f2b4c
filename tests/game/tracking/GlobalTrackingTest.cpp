/*
 * Checks the session events and the frame rate alert that `GlobalTracking` sends, using a fixed
 * start time and a recording fake for analytics. `Tracked` first writes the saved date and count,
 * then loads the scene and runs one frame, so the component numbers the session from what an
 * earlier run would have left. The tests move time forward or deliver a quit, and read the
 * recorded events by name.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/PrefsKeys.h"
#include "game/tracking/GlobalTracking.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/World.h"

using namespace engine;
using game::GlobalTracking;
using services::AnalyticsParameter;

namespace {
// The day is above 12, so a swap of day and month in the saved or reported date cannot go
// unnoticed.
const DateTime kToday = DateTime::FromParts(2026, 12, 20, 10, 30, 0, 0);

struct Tracked {
    test::FakeAnalytics analytics;
    test::World world;

    // An empty date leaves both keys unwritten, which is the state of a first start.
    explicit Tracked(const std::string& lastDate = "", float lastCount = 0) {
        services::Services::Install({nullptr, &analytics, nullptr, nullptr});
        world.SetLocalNow(kToday);
        if (!lastDate.empty()) {
            game::prefs::Set(game::prefs::kLastSessionDate, lastDate);
            game::prefs::Set(game::prefs::kSessionNumber, lastCount);
        }
        world.Load([](Scene&) { GameObject::Create("Tracking")->AddComponent<GlobalTracking>(); });
        world.Frames(1);
    }
    // The body runs before the members are destroyed, so analytics is uninstalled while the fake
    // still exists.
    ~Tracked() { services::Services::Install({}); }
    // Gives the first event of that name, or null. The pointer leads into the recorded list, so
    // look an event up after the step that sends it.
    [[nodiscard]] const test::FakeAnalytics::Sent* Find(const std::string& name) const {
        for (auto& e : analytics.events)
            if (e.name == name) return &e;
        return nullptr;
    }
};
}  // namespace

TEST(GlobalTracking, CountsTheSessionsOfTheCalendarDay) {
    struct Case {
        const char* lastDate;
        float lastCount;
        double expected;
    } cases[] = {
        {"", 0, 1},            // first start ever
        {"20/12/2026", 2, 3},  // third start of the day
        {"19/12/2026", 4, 1},  // first start of a new day
        {"20/12/2025", 7, 1},  // same day and month, another year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastDate);
        // The count goes on if the saved date matches in day, month and year: 2 saved today gives
        // 3, while 7 saved a year earlier gives 1.
        Tracked t(c.lastDate, c.lastCount);
        const auto* start = t.Find("session_start");
        ASSERT_NE(start, nullptr);
        // Ends the test if the size is wrong, before the indexes below are used.
        ASSERT_EQ(start->parameters.size(), 2u);
        EXPECT_EQ(start->parameters[0].name, "date_and_time");
        // The first 16 characters are the date and the time to the minute, so what follows them
        // does not matter.
        EXPECT_EQ(std::get<std::string>(start->parameters[0].value).substr(0, 16), "20/12/2026 10:30");
        EXPECT_EQ(start->parameters[1], AnalyticsParameter("session_number", c.expected));
        EXPECT_FLOAT_EQ(game::prefs::Get(game::prefs::kSessionNumber), static_cast<float>(c.expected));
        EXPECT_EQ(game::prefs::Get(game::prefs::kLastSessionDate), "20/12/2026");
    }
}

TEST(GlobalTracking, QuitReportsTheSessionLength) {
    Tracked t("20/12/2026", 1);
    t.world.Advance(90.0);
    Engine::Get().DeliverQuit();
    const auto* end = t.Find("session_end");
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->parameters.size(), 3u);
    EXPECT_EQ(end->parameters[0].name, "date_and_time");
    EXPECT_EQ(end->parameters[1].name, "session_length");
    // One frame ran in the constructor, so the length is slightly over 90 s; the tolerance covers
    // it.
    EXPECT_NEAR(std::get<double>(end->parameters[1].value), 90.0, 0.1);
    EXPECT_EQ(end->parameters[2], AnalyticsParameter("session_number", 2.0));
}

TEST(GlobalTracking, OneAlertPerDropBelowThirtyFramesPerSecond) {
    Tracked t;
    t.world.Advance(2.0);  // 60 fps, and no alert before the first period was measured
    EXPECT_EQ(t.analytics.Count("framerate_alert"), 0u);
    // 30 frames at 20 fps give one alert, not one a frame. The stretch at 40 fps below brings the
    // rate back to 30 or more, so the next drop counts as a new one.
    t.world.Advance(1.5, 1.0 / 20);
    EXPECT_EQ(t.analytics.Count("framerate_alert"), 1u);
    t.world.Advance(1.5, 1.0 / 40);
    EXPECT_GE(GlobalTracking::instance()->currentFps(), 30);
    t.world.Advance(1.5, 1.0 / 20);
    EXPECT_EQ(t.analytics.Count("framerate_alert"), 2u);
}

TEST(GlobalTracking, ASceneLoadedAgainIsNoNewSession) {
    Tracked t;
    // The second load creates another tracker; neither a second start nor, on quitting, a second
    // end may come from it.
    t.world.Load([](Scene&) { GameObject::Create("Tracking")->AddComponent<GlobalTracking>(); });
    t.world.Frames(2);
    EXPECT_EQ(t.analytics.Count("session_start"), 1u);
    Engine::Get().DeliverQuit();
    EXPECT_EQ(t.analytics.Count("session_end"), 1u);
}
