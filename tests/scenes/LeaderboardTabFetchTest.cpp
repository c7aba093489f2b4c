// When the home screen's leaderboard tab asks the back end for its boards: each board once as it
// comes into view, nothing while the tab is hidden or while the other card of the same board
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

class LeaderboardTabFetches : public ::testing::Test {
  protected:
    void SetUp() override {
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        scenes::SceneRegistry::RegisterAll();
        world.Load([](engine::Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
        const nlohmann::json challenges = {
            {"Items", {{{"Nombre", "Café Aurora"}, {"TieneLeaderboard", true}}}}};
        game::Singleton::Instance()->DataTitle()->Data =
            services::TextMap{{"DesafiosDisponibles", challenges.dump()}};
        engine::SceneManager::LoadScene("Home");
        world.Frames(10);
    }

    // The boards fetched since the last call, by statistic name.
    std::vector<std::string> Fetched() {
        std::vector<std::string> names;
        const auto calls = backend.CallsTo("FetchLeaderboard");
        for (size_t i = seen_; i < calls.size(); ++i) names.push_back(calls[i].args[0]);
        seen_ = calls.size();
        return names;
    }
    void Click(const std::string& name) {
        ASSERT_TRUE(ui.Click(name)) << name;
        world.Frames(10);
    }

    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    test::UiInput ui{world};

  private:
    size_t seen_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(LeaderboardTabFetches, EachBoardOnceAsItComesIntoViewAndNothingWhileHidden) {
    EXPECT_EQ(Fetched(), Names{}) << "the tab is hidden";
    // The current season; the fake's statistic is at version 0, so no season has ended and the
    // previous one is not fetched.
    const Names seasons{"Trivolta"};
    struct Step {
        const char* click;
        Names fetched;
    };
    const Step steps[] = {
        {"Boton Ranking", seasons},
        {"Ver Anterior", {}},  // the same board
        {"Ver Desafíos", {"Café Aurora"}},
        {"Ver Temporada", seasons},
        {"Boton Inicio", {}},
        {"Boton Ranking", seasons},
        {"Ver Desafíos", {"Café Aurora"}},
        {"Boton Premios", {}},
        {"Boton Ranking", {"Café Aurora"}},
    };
    for (const Step& step : steps) {
        Click(step.click);
        EXPECT_EQ(Fetched(), step.fetched) << step.click;
    }
}

}  // namespace
