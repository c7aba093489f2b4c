/*
 * Checks the order in which the engine calls component hooks, and how objects are found, arranged,
 * paused and destroyed. Most tests build a scene inside World::Load, step it with World::Frames
 * and compare the journal that Probe components fill, one entry per hook. Awake and OnEnable are
 * expected once Load returns, while Start, Update and LateUpdate need a frame. Clearing the
 * journal partway through limits the next comparison to what happens afterwards.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Prefab.h"
#include "support/World.h"

using namespace engine;
using test::Probe;
using Journal = std::vector<std::string>;

TEST(Lifecycle, LayoutFieldsAreSetBeforeAwakeAndHooksRunInOrder) {
    Journal j;  // outlives the world, whose reset still writes OnDestroy into it
    test::World world;
    world.Load([&](Scene&) {
        auto* p = GameObject::Create("A")->AddComponent<Probe>(&j);
        // The field is assigned after AddComponent has returned, so this works only if Awake waits
        // until the whole layout callback has run. An Awake called inside AddComponent would log
        // plain "Awake".
        p->field = "configured";
    });
    EXPECT_EQ(j, (Journal{"Awake(configured)", "OnEnable"}));
    world.Frames(2);
    EXPECT_EQ(j, (Journal{"Awake(configured)", "OnEnable", "Start", "Update", "LateUpdate", "Update",
                          "LateUpdate"}));
}

TEST(Lifecycle, ParentsAwakenBeforeChildren) {
    Journal j;
    test::World world;
    world.Load([&](Scene&) {
        auto* parent = GameObject::Create("Parent");
        auto* child = GameObject::Create("Child", parent->transform());
        // The child gets its component first, so the expected order can come only from the
        // hierarchy and not from the order of adding. The parent also finishes OnEnable before the
        // child's Awake.
        child->AddComponent<Probe>(&j, "child");
        parent->AddComponent<Probe>(&j, "parent");
    });
    EXPECT_EQ(j, (Journal{"parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable"}));
}

TEST(Lifecycle, InactiveObjectsSleepUntilActivated) {
    Journal j;
    test::World world;
    Probe* probe = nullptr;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Hidden");
        // Deactivation comes before AddComponent, so the probe has never been awake. Activating it
        // later must run the full sequence from Awake, whereas deactivating it again gives
        // OnDisable alone.
        o->SetActive(false);
        probe = o->AddComponent<Probe>(&j);
    });
    world.Frames(3);
    EXPECT_TRUE(j.empty());
    probe->gameObject()->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(j, (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    j.clear();
    probe->gameObject()->SetActive(false);
    world.Frames(1);
    EXPECT_EQ(j, (Journal{"OnDisable"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Journal j;
    test::World world;
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool seenAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            // Both halves are read right after Destroy: lookup by name already misses the victim,
            // but its memory must still be valid for name() to work.
            seenAfterDestroy = GameObject::Find("Victim") == nullptr && victim->name() == "Victim";
            // The object is gone once the frame ends, so the pointer is cleared to keep the next
            // Update from using it.
            victim = nullptr;
        }
    };
    Killer* killer = nullptr;
    world.Load([&](Scene&) {
        auto* victim = GameObject::Create("Victim");
        victim->AddComponent<Probe>(&j);
        GameObject::Create("Child", victim->transform())->AddComponent<Probe>(&j, "child");
        killer = GameObject::Create("Killer")->AddComponent<Killer>();
        killer->victim = victim;
    });
    world.Frames(1);
    EXPECT_TRUE(killer->seenAfterDestroy);  // still alive (but no longer found) until the frame ends
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    // Destroying the parent takes the child along, and each probe hears of it exactly once. The
    // extra frame below shows that no hook reaches them later.
    EXPECT_EQ(std::count(j.begin(), j.end(), "OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "child:OnDestroy"), 1);
    j.clear();
    world.Frames(1);
    EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Journal j;
    test::World world;
    struct Spawner : Component {
        Journal* journal;
        bool done = false;
        void Update() override {
            if (done) return;
            // Set before adding, so only one probe is ever made. Without the flag the second frame
            // would add another, whose Awake and OnEnable would spoil the expected journal.
            done = true;
            gameObject()->AddComponent<Probe>(journal, "new");
        }
    };
    world.Load([&](Scene&) { GameObject::Create("S")->AddComponent<Spawner>()->journal = &j; });
    world.Frames(1);
    // The new probe wakes within the frame that adds it but gets no Start or Update there; both
    // come in the next frame, Start first.
    EXPECT_EQ(j, (Journal{"new:Awake", "new:OnEnable"}));
    world.Frames(1);
    EXPECT_EQ(j, (Journal{"new:Awake", "new:OnEnable", "new:Start", "new:Update", "new:LateUpdate"}));
}

TEST(Lifecycle, ObjectDestroyedDuringItsAwakeningKeepsItsChildrenAsleep) {
    Journal j;
    test::World world;
    struct SelfDestruct : Component {
        void Awake() override { Destroy(gameObject()); }
    };
    // A prefab is a callable that builds its objects under the given parent and returns the root.
    // The root destroys itself in its own Awake, before the turn of its child, which must then
    // receive no hook at all, OnDestroy included.
    Prefab prefab = [&](Transform* parent) {
        auto* o = GameObject::Create("Doomed", parent);
        o->AddComponent<SelfDestruct>();
        GameObject::Create("Service", o->transform())->AddComponent<Probe>(&j);
        return o;
    };
    world.Load([](Scene&) {});
    Instantiate(prefab);
    world.Frames(1);
    EXPECT_TRUE(j.empty());  // neither awakened nor told of a destruction it never knew
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

TEST(Lifecycle, LookupsByTypeAndName) {
    Journal j;
    test::World world;
    Probe* hidden = nullptr;
    Probe* visible = nullptr;
    world.Load([&](Scene&) {
        auto* root = GameObject::Create("Root");
        auto* off = GameObject::Create("Off", root->transform());
        off->SetActive(false);
        hidden = off->AddComponent<Probe>(&j);
        visible = GameObject::Create("On", root->transform())->AddComponent<Probe>(&j);
    });
    auto* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), visible);
    // Passing true includes inactive objects. Off was created before On, so the hidden probe is
    // now the first match, while the default search skips it and returns the visible one.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), hidden);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(GameObject::Find("Off"), nullptr);
    // Searching by path from a transform reaches inactive children, unlike the global
    // GameObject::Find above.
    EXPECT_EQ(root->transform()->Find("Off")->gameObject(), hidden->gameObject());
    // The search upwards begins at the object itself, so it finds its own probe.
    EXPECT_EQ(visible->gameObject()->GetComponentInParent<Probe>(), visible);
}

TEST(Lifecycle, SiblingOrderAndReparenting) {
    test::World world;
    world.Load([](Scene&) {
        auto* root = GameObject::Create("Root");
        for (const char* n : {"a", "b", "c"}) GameObject::Create(n, root->transform());
    });
    Transform* root = GameObject::Find("Root")->transform();
    // The order goes from a, b, c to c, a, b, which puts a at index 1.
    root->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0)->gameObject()->name(), "c");
    EXPECT_EQ(root->GetChild(1)->GetSiblingIndex(), 1);
    Transform* a = root->Find("a");
    a->SetParent(root->Find("b"));
    // Moving a below b leaves c and b directly under the root, hence two children; a is now
    // reached by the path "b/a".
    EXPECT_EQ(root->childCount(), 2u);
    EXPECT_EQ(root->Find("b/a"), a);
    root->Find("b")->SetParent(a);  // a cycle is refused
    EXPECT_EQ(a->parent()->gameObject()->name(), "b");
}

TEST(Lifecycle, PauseAndQuitReachEveryLiveComponent) {
    Journal j;
    test::World world;
    world.Load([&](Scene&) {
        GameObject::Create("A")->AddComponent<Probe>(&j, "a");
        auto* off = GameObject::Create("B");
        off->SetActive(false);
        off->AddComponent<Probe>(&j, "b");
    });
    j.clear();
    Engine::Get().SetPaused(true);
    Engine::Get().SetPaused(false);
    Engine::Get().DeliverQuit();
    // B is inactive and was never awakened, yet it receives all three calls. Each call reaches
    // both components before the next one starts.
    EXPECT_EQ(j, (Journal{"a:Pause", "b:Pause", "a:Resume", "b:Resume", "a:Quit", "b:Quit"}));
}

namespace {
// A component whose frame work needs a link the layout forgot.
struct Follower : engine::Component {
    engine::Transform* target = nullptr;
    int moves = 0;
    void Update() override {
        // With target unset this logs the problem and leaves Update, so moves counts only the
        // frames that had a link.
        ERR_FAIL_NULL(target);
        ++moves;
    }
};
}  // namespace

TEST(LayoutLink, AMissingLinkIsReportedOncePerComponentNamingItsClassAndField) {
    test::World world;
    Follower* first = nullptr;
    Follower* second = nullptr;
    world.Load([&](engine::Scene&) {
        first = engine::GameObject::Create("Seguidor")->AddComponent<Follower>();
        second = engine::GameObject::Create("Otro")->AddComponent<Follower>();
    });
    world.Frames(5);
    // Two components fail in each of five frames, yet only two messages are expected, not ten: one
    // per component.
    EXPECT_EQ(world.LogCount("Follower.target is not set"), 2u);
    EXPECT_TRUE(world.LogContains("(object \"Seguidor\")"));
    EXPECT_TRUE(world.LogContains("(object \"Otro\")"));
    EXPECT_EQ(first->moves, 0);
    // Any transform will do as a link, even its own. The earlier report must not keep the
    // component from working once the field is set.
    second->target = second->transform();
    world.Frames(1);
    EXPECT_EQ(second->moves, 1);
}
