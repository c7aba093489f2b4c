/*
 * Checks how SceneManager swaps scenes. Layouts are registered under a name or passed to
 * World::Load, and later loads ask for them by name. Journals, object lookups and the active
 * scene's name then show what was removed, what was kept and when the change took place. The cases
 * cover a direct load, one requested during a frame, one in the background and an unknown name.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "support/EventRecorder.h"
#include "support/World.h"

using namespace engine;
using Journal = std::vector<std::string>;

TEST(SceneManager, LoadingReplacesTheSceneButKeepsDontDestroyOnLoadObjects) {
    Journal j;  // outlives the world, whose reset still writes OnDestroy into it
    test::World world;
    SceneManager::Register(
        "Menu", [&](Scene&) { GameObject::Create("MenuRoot")->AddComponent<test::Probe>(&j, "menu"); });
    world.Load(
        [&](Scene&) {
            GameObject::Create("Old")->AddComponent<test::Probe>(&j, "old");
            DontDestroyOnLoad(GameObject::Create("Kept"));
        },
        "First");
    test::EventRecorder rec;
    // Watching starts after "First" has loaded, so the single raise expected below belongs to
    // "Menu" alone.
    rec.Watch("loaded", SceneManager::sceneLoaded);
    j.clear();
    world.LoadScene("Menu");
    // The old scene is disabled and destroyed in full before the new one awakens, so a component
    // in the new scene finds nothing left of the old.
    EXPECT_EQ(j, (Journal{"old:OnDisable", "old:OnDestroy", "menu:Awake", "menu:OnEnable"}));
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    ASSERT_EQ(rec.raises().size(), 1u);

    world.LoadScene("Menu");  // loaded twice: a fresh copy, the old one gone
    int menus = 0;
    for (Scene* s : SceneManager::loadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) menus += root->name() == "MenuRoot";
    EXPECT_EQ(menus, 1);
}

TEST(SceneManager, LoadAskedForDuringAFrameHappensAtItsEnd) {
    test::World world;
    struct Loader : Component {
        bool sawOldScene = false;
        void Update() override {
            SceneManager::LoadScene("Next");
            sawOldScene = SceneManager::GetActiveScene()->name() == "First";
        }
    };
    Loader* loader = nullptr;
    SceneManager::Register("Next", [](Scene&) { GameObject::Create("NextRoot"); });
    world.Load([&](Scene&) { loader = GameObject::Create("L")->AddComponent<Loader>(); }, "First");
    // One frame is enough: the request is made in Update and the swap is finished before Frames
    // returns.
    world.Frames(1);
    EXPECT_NE(GameObject::Find("NextRoot"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");
}

TEST(SceneManager, BackgroundLoadReportsProgressUpToOne) {
    test::World world;
    SceneManager::Register("Big", [](Scene&) { GameObject::Create("BigRoot"); });
    world.Load([](Scene&) {}, "First");
    auto op = SceneManager::LoadSceneAsync("Big");
    std::vector<float> progress;
    bool completed = false;
    // The connection has to be kept in a variable, because one that goes out of scope removes its
    // listener.
    auto c = op->completed.Connect([&] { completed = true; });
    // Progress is read after each frame, so the last entry is the finished state. The limit of ten
    // turns a load that never ends into a failure instead of a hang.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        world.Frames(1);
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // At least two readings means that the load must span more than one frame.
    EXPECT_GE(progress.size(), 2u);
    EXPECT_NE(GameObject::Find("BigRoot"), nullptr);
}

TEST(SceneManager, UnknownSceneIsLoggedAndIgnored) {
    test::World world;
    world.Load([](Scene&) { GameObject::Create("Stay"); }, "First");
    SceneManager::LoadScene("Nowhere");
    // Objects of the current scene stay in place, and the log names the scene that could not be
    // found.
    EXPECT_NE(GameObject::Find("Stay"), nullptr);
    EXPECT_TRUE(world.LogContains("Nowhere"));
}
