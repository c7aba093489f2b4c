/*
 * Checks crash reporting start-up with a scripted service, the file-based reporter on real files,
 * and the menu tracker's event names. In the first part the component asks the service whether its
 * dependencies are ready and uses the default instance if the answer is "available"; the other
 * status tried here ends up in the log. Services are installed before the scene loads and taken
 * out again while the fakes they point to still exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "game/tracking/CrashAnalytics.h"
#include "game/tracking/MenuTracker.h"
#include "services/Services.h"
#include "services/crash/FileCrashReports.h"
#include "support/FakeAnalytics.h"
#include "support/World.h"

using namespace engine;
using game::CrashAnalytics;

namespace {
// Answers the readiness check with a scripted status.
struct ScriptedCrashReports final : services::CrashReports {
    std::string status = kAvailable;
    int used = 0;
    // Answers within the call, so the component has its status without a frame being run.
    void CheckDependencies(std::function<void(const std::string&)> answer) override { answer(status); }
    void UseDefaultInstance() override { ++used; }
};
}  // namespace

TEST(CrashAnalytics, UsesTheServiceOnlyWhenAvailable) {
    for (const std::string status : {"available", "missing platform library"}) {
        SCOPED_TRACE(status);
        ScriptedCrashReports reports;
        reports.status = status;
        test::World world;
        services::Services::Install({nullptr, nullptr, nullptr, nullptr, &reports, nullptr});
        CrashAnalytics* first = nullptr;
        world.Load([&](Scene&) {
            first = GameObject::Create("Crash")->AddComponent<CrashAnalytics>();
            // A second component in the same scene must not replace the first as `instance()`.
            GameObject::Create("Crash2")->AddComponent<CrashAnalytics>();
        });
        const bool ok = status == "available";
        EXPECT_EQ(CrashAnalytics::instance(), first);
        EXPECT_EQ(first->isInitialized(), ok);
        EXPECT_EQ(reports.used > 0, ok);
        EXPECT_EQ(world.LogContains("missing platform library"), !ok);
        // `reports` ends with this pass of the loop, so its address must not stay installed.
        services::Services::Install({});
    }
}

TEST(FileCrashReports, IsReadyWhenItsFileIsWritableAndAppendsReports) {
    test::World world;
    services::FileCrashReports good(world.dataDir() + "/crashes.log");
    std::string status;
    good.CheckDependencies([&](const std::string& s) { status = s; });
    EXPECT_EQ(status, "available");
    good.Record("uncaught exception: boom");
    std::ifstream in(good.path());
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("uncaught exception: boom"), std::string::npos);

    // The folder does not exist, so the file cannot be opened for writing. `status` still holds
    // "available" from the good reporter, so the last check also fails if this callback is never
    // called.
    services::FileCrashReports bad(world.dataDir() + "/no-such-folder/crashes.log");
    bad.CheckDependencies([&](const std::string& s) { status = s; });
    EXPECT_NE(status, "available");
}

TEST(MenuTracker, ReportsTheTabVisits) {
    test::FakeAnalytics analytics;
    test::World world;
    services::Services::Install({nullptr, &analytics, nullptr, nullptr});
    game::MenuTracker* tracker = nullptr;
    world.Load([&](Scene&) { tracker = GameObject::Create("Menu")->AddComponent<game::MenuTracker>(); });
    tracker->ClickDesafio();
    tracker->ClickPremios();
    // `ClickPremios` reports the section as "Notificaciones", not under the name the method
    // carries.
    EXPECT_EQ(analytics.names(),
              (std::vector<std::string>{"Vio seccion Desafios", "Vio seccion Notificaciones"}));
    services::Services::Install({});
}
