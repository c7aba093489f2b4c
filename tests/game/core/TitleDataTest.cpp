/*
 * Checks how the title data component fetches its dictionary from the backend and keeps it. Two
 * game events start a fetch, the scripted replies arrive as the world runs frames, and the tests
 * then read the dictionary and the number of fetches. Covered are the signed-out state,
 * replacement, an empty result, repetition after errors and destruction.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/GameEvents.h"
#include "game/core/TitleData.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::GameEvents;
using game::TitleData;
using services::ErrorCode;
using services::TextMap;

namespace {

class TitleDataTest : public ::testing::Test {
  protected:
    // The backend is installed before the scene loads, so it is in place whenever the component
    // first asks for it.
    void SetUp() override {
        services::Services::Install({.gameBackend = &backend});
        world.Load([this](Scene&) { title = GameObject::Create("DataTitle")->AddComponent<TitleData>(); });
    }
    // Installing an empty set drops the pointer to the backend before the fixture destroys it.
    void TearDown() override { services::Services::Install({}); }

    test::FakeGameBackend backend;  // before the world: its replies are posted to frames the world runs
    test::World world;
    TitleData* title = nullptr;
};

}  // namespace

TEST_F(TitleDataTest, BeforeSignInARefreshDoesNothing) {
    backend.signedIn = false;
    backend.titleData = {{"Terms", "x"}};
    GameEvents::RefreshTitleData();
    GameEvents::FinishLoadingBackend();
    // Three frames give a fetch started by mistake the time to show up.
    world.Frames(3);
    EXPECT_EQ(backend.Count("FetchTitleData"), 0u);
    EXPECT_FALSE(title->Data);
}

TEST_F(TitleDataTest, BothEventsFetchAndEachResultReplacesTheDictionaryWhole) {
    backend.fetchTitleData.SucceedOnce(TextMap{{"Terms", "a"}, {"Banner", "b"}});
    backend.fetchTitleData.SucceedOnce(TextMap{{"Terms", "c"}});
    GameEvents::FinishLoadingBackend();
    world.Frames(1);
    ASSERT_TRUE(title->Data);
    EXPECT_EQ(*title->Data, (TextMap{{"Terms", "a"}, {"Banner", "b"}}));
    GameEvents::RefreshTitleData();
    world.Frames(1);
    EXPECT_EQ(*title->Data, (TextMap{{"Terms", "c"}}));
    // "Banner" came with the first result only. A merge would have kept it, so its absence shows
    // that the whole dictionary is replaced.
    EXPECT_EQ(title->Find("Banner"), nullptr);
    ASSERT_NE(title->Find("Terms"), nullptr);
    EXPECT_EQ(*title->Find("Terms"), "c");
    EXPECT_EQ(backend.Count("FetchTitleData"), 2u);
}

TEST_F(TitleDataTest, AResultWithoutDictionaryKeepsThePreviousOne) {
    backend.fetchTitleData.SucceedOnce(TextMap{{"Terms", "a"}});
    // An empty map counts as no dictionary: it is logged, and the earlier data stays.
    backend.fetchTitleData.SucceedOnce(TextMap{});
    GameEvents::FinishLoadingBackend();
    world.Frames(1);
    GameEvents::RefreshTitleData();
    world.Frames(1);
    EXPECT_TRUE(world.LogContains("TitleData not found"));
    EXPECT_EQ(*title->Data, (TextMap{{"Terms", "a"}}));
}

TEST_F(TitleDataTest, FailuresRepeatWithTheBackOffUntilOneSucceeds) {
    Random::InitState(3);
    // Four failures and one success make five fetches and four logged errors. After one frame the
    // count is 2, the first attempt and its immediate repeat, and the remaining ones need more
    // time.
    for (int i = 0; i < 4; ++i) backend.fetchTitleData.FailOnce({ErrorCode::ServerError, "caído"});
    backend.fetchTitleData.Succeed(TextMap{{"ServerStatus", "on"}});
    GameEvents::FinishLoadingBackend();
    world.Frames(1);  // the first failure repeats at once
    EXPECT_EQ(backend.Count("FetchTitleData"), 2u);
    EXPECT_FALSE(title->Data);
    ASSERT_TRUE(world.RunUntil([&] { return title->Data.has_value(); }, 5));
    EXPECT_EQ(backend.Count("FetchTitleData"), 5u);
    EXPECT_EQ(world.LogCount("Error retrieving TitleData: ServerError: caído"), 4u);
    EXPECT_EQ(*title->Data, (TextMap{{"ServerStatus", "on"}}));
}

TEST_F(TitleDataTest, ADestroyedServiceNoLongerListens) {
    Destroy(title->gameObject());
    // The destruction gets a frame to complete before the event is raised.
    world.Frames(1);
    GameEvents::RefreshTitleData();
    world.Frames(1);
    EXPECT_EQ(backend.Count("FetchTitleData"), 0u);
}
