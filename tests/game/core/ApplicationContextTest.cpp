/*
 * Checks the shared game context, the refresh events and the stored preferences. The context tests
 * load a scene holding a Singleton with its services as children, then load it again to see that
 * the first context survives and the copy goes away. The event tests follow handlers from
 * subscription to removal, both by a component's own OnDestroy and by the start of a new world.
 * Events, the probe's counter and preferences are process-wide state, so a test has to begin from
 * a known value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/ImageDownloader.h"
#include "game/core/PrefsKeys.h"
#include "game/core/RefreshUI.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "support/World.h"

using namespace engine;
using game::Singleton;

namespace {
// Counts its awakenings, to show that a second context's services never start.
struct ServiceProbe : Component {
    // Static, so it adds up over all instances; a test must set it to zero before it loads a
    // scene.
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

// The services are child objects of the context. The probe shares an object with TitleData, so it
// wakes exactly when that service's object does.
void BuildContextScene(Scene&) {
    auto* context = GameObject::Create("Singleton");
    context->AddComponent<Singleton>();
    auto* services = context->transform();
    GameObject::Create("UIManager", services)->AddComponent<game::UIManager>();
    GameObject::Create("ImageManager", services)->AddComponent<game::ImageDownloader>();
    GameObject::Create("DataUser", services)->AddComponent<game::UserData>();
    auto* title = GameObject::Create("DataTitle", services);
    title->AddComponent<game::TitleData>();
    title->AddComponent<ServiceProbe>();
}
}  // namespace

TEST(Singleton, FindsItsServicesAndOnlyTheFirstContextLives) {
    test::World world;
    ServiceProbe::awakened = 0;
    world.Load(BuildContextScene, "Start");
    Singleton* first = Singleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->UIManager(), nullptr);
    EXPECT_NE(first->ImageManager(), nullptr);
    EXPECT_NE(first->DataUser(), nullptr);
    EXPECT_NE(first->DataTitle(), nullptr);
    EXPECT_EQ(QualitySettings::vSyncCount, 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);

    world.LoadScene("Start");  // the scene comes back with its own copy of the context
    world.Frames(1);
    EXPECT_EQ(Singleton::Instance(), first);
    // Two copies of the probe were created but one woke, so the second context was removed before
    // its children could start.
    EXPECT_EQ(ServiceProbe::awakened, 1);
    int contexts = 0;
    // Looks through every loaded scene, because the surviving context need not be in the scene
    // that was just loaded.
    for (Scene* s : SceneManager::loadedScenes())
        for (GameObject* root : s->GetRootGameObjects())
            contexts += root->GetComponent<Singleton>() != nullptr;
    EXPECT_EQ(contexts, 1);
}

// A context without children is still valid; the accessor returns null, so callers have to test
// for it.
TEST(Singleton, AccessorsGiveNothingForServicesThatAreNotThere) {
    test::World world;
    world.Load([](Scene&) { GameObject::Create("Bare")->AddComponent<Singleton>(); });
    ASSERT_NE(Singleton::Instance(), nullptr);
    EXPECT_EQ(Singleton::Instance()->DataTitle(), nullptr);
}

namespace {
// Awake only subscribes and does not touch log, because the test assigns that pointer after
// AddComponent. No event may be raised before then.
struct Subscriber : Component {
    std::vector<std::string>* log;
    void OnTitle() { log->push_back("title"); }
    void OnUser() { log->push_back("user"); }
    void OnUi() { log->push_back("ui"); }
    void Awake() override {
        game::GameEvents::OnRefreshUI.Add<&Subscriber::OnUi>(this);
        game::GameEvents::OnRefreshUserData.Add<&Subscriber::OnUser>(this);
        game::GameEvents::OnRefreshTitleData.Add<&Subscriber::OnTitle>(this);
    }
    // Handlers are removed one for one with Awake; a handler left behind would be called on a
    // destroyed component.
    void OnDestroy() override {
        game::GameEvents::OnRefreshUI.Remove<&Subscriber::OnUi>(this);
        game::GameEvents::OnRefreshUserData.Remove<&Subscriber::OnUser>(this);
        game::GameEvents::OnRefreshTitleData.Remove<&Subscriber::OnTitle>(this);
    }
};
}  // namespace

TEST(GameEvents, RefreshUiRaisesTitleThenUserThenDisplayAndDestroyedSubscribersHearNothing) {
    // Declared before the world, so it is destroyed after it and the subscriber's pointer stays
    // valid throughout.
    std::vector<std::string> log;
    test::World world;
    game::GameEvents::FinishLoadingBackend();  // no handler: nothing happens
    Subscriber* sub = nullptr;
    game::RefreshUI* trigger = nullptr;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Screen");
        sub = o->AddComponent<Subscriber>();
        sub->log = &log;
        trigger = o->AddComponent<game::RefreshUI>();
    });
    trigger->RefreshUi();
    // Data comes before display, so a display handler that reads title or user data finds it
    // already refreshed.
    EXPECT_EQ(log, (std::vector<std::string>{"title", "user", "ui"}));
    Destroy(sub);
    // The frame lets the destruction complete and OnDestroy unsubscribe. Only the subscriber is
    // destroyed, so trigger on the same object can still raise events.
    world.Frames(1);
    log.clear();
    trigger->RefreshUi();
    trigger->RefreshUserData();
    EXPECT_TRUE(log.empty());
}

// Test binaries run many tests in one process (--gtest_repeat, or a filter over a suite): a
// handler that an earlier world left behind must not reach into this one.
TEST(GameEvents, ANewWorldStartsWithNoHandlerOfTheLastOne) {
    // A plain struct and not a component, so nothing unsubscribes it when its world ends.
    struct Listener {
        int heard = 0;
        void On() { ++heard; }
    };
    auto stale = std::make_unique<Listener>();
    {
        // The inner scope ends this world before the next one is created; the check inside first
        // proves that the handler was really connected.
        test::World world;
        game::GameEvents::OnRefreshUI.Add<&Listener::On>(stale.get());
        game::GameEvents::OnLoadBackend.Add<&Listener::On>(stale.get());
        game::GameEvents::RefreshUI();
        ASSERT_EQ(stale->heard, 1);
    }
    stale.reset();  // gone without unsubscribing, as a test's fixture may be
    test::World world;
    EXPECT_TRUE(game::GameEvents::OnRefreshUI.empty());
    EXPECT_TRUE(game::GameEvents::OnLoadBackend.empty());
    game::GameEvents::RefreshUI();  // under AddressSanitizer a stale handler is a use after free
    game::GameEvents::FinishLoadingBackend();
}

// Reads the defaults before anything is stored, then stores one value and reads it by its literal
// name. That pins the key text: renaming it would make players' saved values unreachable.
TEST(PrefsKeys, AFreshInstallReadsEveryDefault) {
    test::World world;
    using namespace game::prefs;
    EXPECT_EQ(Get(kLoggedIn), 0);
    EXPECT_EQ(Get(kTutorialSeen), 0);
    EXPECT_EQ(Get(kHowsToPlay), 0);
    EXPECT_EQ(Get(kMusicMuted), 0);
    EXPECT_EQ(Get(kFxMuted), 0);
    EXPECT_FLOAT_EQ(Get(kMusicVolume), 1.0f);
    EXPECT_FLOAT_EQ(Get(kFXVolume), 1.0f);
    EXPECT_FLOAT_EQ(Get(kSessionNumber), 0.0f);
    EXPECT_EQ(Get(kLastSessionDate), "");
    Set(kLoggedIn, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Logged In"), 1);
}
