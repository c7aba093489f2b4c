/*
 * Checks when coroutines start, resume and stop, and that their frames are freed. Each test starts
 * a task on a component in a test world, steps the frames or the clock by hand and compares what
 * the body recorded. The tests rely on StartCoroutine running the body at once up to its first
 * wait, so some effects are visible before any frame has passed. Stopping is tied to the owning
 * object: destroying or deactivating it ends its coroutines for good.
 */
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "support/World.h"

using namespace engine;

namespace {
// An empty component, since a coroutine needs one to run on.
struct Host : Component {};

Host* MakeHost(test::World& world) {
    Host* host = nullptr;
    world.Load([&](Scene&) { host = GameObject::Create("Host")->AddComponent<Host>(); });
    return host;
}

// Sets a flag when its frame is destroyed, finished or not.
struct Sentinel {
    // Must outlive the coroutine, because the destructor writes through it.
    bool* flag;
    ~Sentinel() { *flag = true; }
};
}  // namespace

TEST(Coroutine, RunsAtOnceToItsFirstWaitThenResumesWhenTheWaitEnds) {
    test::World world;
    Host* host = MakeHost(world);
    std::vector<std::string> steps;
    // The lambda is kept in a named variable on purpose: its captures live in the closure and not
    // in the coroutine frame, so a temporary closure would be gone by the time the body resumes.
    auto body0 = [&]() -> Task {
        steps.push_back("begin");
        co_await WaitForSeconds{0.5f};
        steps.push_back("after 0.5 s");
        co_await NextFrame{};
        steps.push_back("next frame");
    };
    host->StartCoroutine(body0());
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    // 0.45 s is short of the 0.5 s wait; the further 0.1 s allowed below reaches 0.55 s and so
    // covers its end.
    world.Advance(0.45);
    EXPECT_EQ(steps.size(), 1u);
    ASSERT_TRUE(world.RunUntil([&] { return steps.size() == 2; }, 0.1));
    EXPECT_EQ(steps.back(), "after 0.5 s");
    world.Frames(1);
    EXPECT_EQ(steps.back(), "next frame");
}

TEST(Coroutine, RealtimeWaitIgnoresTimeScale) {
    test::World world;
    Host* host = MakeHost(world);
    // At scale 0 game time stands still, so the scaled wait can never end, while 0.5 s of real
    // time is five times the other wait.
    Time::SetTimeScale(0);
    bool game = false, real = false;
    auto body1 = [&]() -> Task {
        co_await WaitForSeconds{0.1f};
        game = true;
    };
    host->StartCoroutine(body1());
    auto body2 = [&]() -> Task {
        co_await WaitForSecondsRealtime{0.1f};
        real = true;
    };
    host->StartCoroutine(body2());
    world.Advance(0.5);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
}

TEST(Coroutine, WaitUntilAsyncResultAndNestedTasks) {
    test::World world;
    Host* host = MakeHost(world);
    bool go = false;
    AsyncResult<int> reply;
    std::vector<std::string> steps;
    auto child = [&]() -> Task {
        steps.push_back("child");
        co_await NextFrame{};
        steps.push_back("child done");
    };
    auto body3 = [&]() -> Task {
        co_await WaitUntil{[&] { return go; }};
        int value = co_await reply;
        steps.push_back("reply " + std::to_string(value));
        co_await child();
        steps.push_back("parent done");
    };
    host->StartCoroutine(body3());
    world.Frames(3);
    EXPECT_TRUE(steps.empty());
    go = true;
    // This frame lets WaitUntil see the flag, which moves the body on to waiting for the reply.
    world.Frames(1);
    reply.Set(42);
    world.Frames(1);
    // The child starts within the frame that delivered the reply, without a frame in between.
    EXPECT_EQ(steps, (std::vector<std::string>{"reply 42", "child"}));
    world.Frames(1);
    // Likewise the parent goes on in the very frame in which its child ends.
    EXPECT_EQ(steps, (std::vector<std::string>{"reply 42", "child", "child done", "parent done"}));
}

TEST(Coroutine, EndOfFrameResumesAfterLateUpdate) {
    test::World world;
    std::vector<std::string> order;
    struct Late : Component {
        std::vector<std::string>* order;
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    Late* late = nullptr;
    world.Load([&](Scene&) {
        late = GameObject::Create("L")->AddComponent<Late>();
        late->order = &order;
    });
    world.Frames(1);
    // Drops what the first frame recorded, so that the comparison covers exactly one frame.
    order.clear();
    auto body4 = [&]() -> Task {
        co_await EndOfFrame{};
        order.push_back("EndOfFrame");
    };
    late->StartCoroutine(body4());
    world.Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"LateUpdate", "EndOfFrame"}));
}

TEST(Coroutine, StopsWhenItsObjectIsDestroyedOrDeactivated) {
    // Both ways of stopping must give the same result, each in a fresh world.
    for (bool destroy : {true, false}) {
        test::World world;
        Host* host = MakeHost(world);
        bool resumed = false, frameGone = false;
        auto body5 = [&]() -> Task {
            Sentinel s{&frameGone};
            co_await WaitForSeconds{1};
            resumed = true;
        };
        host->StartCoroutine(body5());
        if (destroy)
            Destroy(host->gameObject());
        else
            host->gameObject()->SetActive(false);
        world.Advance(2);
        // Turning the object on again must not revive the coroutine, though the next 2 s would be
        // long enough for its 1 s wait.
        if (!destroy) host->gameObject()->SetActive(true);
        world.Advance(2);
        EXPECT_FALSE(resumed) << (destroy ? "destroyed" : "deactivated");
        // The body was suspended in its wait, so the flag shows that the frame was destroyed
        // without being resumed.
        EXPECT_TRUE(frameGone);
    }
}

TEST(Coroutine, StartOnInactiveObjectIsRefusedWithAnError) {
    test::World world;
    Host* host = MakeHost(world);
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto body6 = [&]() -> Task {
        ran = true;
        co_return;
    };
    auto handle = host->StartCoroutine(body6());
    EXPECT_FALSE(handle.valid());
    // Calling the lambda only creates the task; the body would first run in StartCoroutine, which
    // refuses here.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(world.LogContains("inactive"));
}

TEST(Coroutine, StopCoroutineAndACoroutineThatDeactivatesItsOwnObject) {
    test::World world;
    Host* host = MakeHost(world);
    int ticks = 0;
    auto body7 = [&]() -> Task {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    auto handle = host->StartCoroutine(body7());
    world.Frames(2);
    host->StopCoroutine(handle);
    world.Frames(2);
    // One tick at the start and one for each of the two frames before the stop; the two frames
    // after it add none.
    EXPECT_EQ(ticks, 3);

    bool after = false;
    auto body8 = [&]() -> Task {
        co_await NextFrame{};
        // Execution carries on past this call up to the next wait, and the code after that wait
        // must not run.
        host->gameObject()->SetActive(false);  // stops this very coroutine once it suspends
        co_await NextFrame{};
        after = true;
    };
    host->StartCoroutine(body8());
    world.Frames(3);
    EXPECT_FALSE(after);
}

// Turning its own object off as its very last step must still free the coroutine's frame.
TEST(Coroutine, ACoroutineThatDeactivatesItsObjectAndEndsIsDestroyed) {
    // Lives in the frame as a parameter, so it goes only when the frame itself is destroyed.
    struct FrameSentinel {
        bool* flag;
        explicit FrameSentinel(bool* f) : flag(f) {}
        // Moving empties the source, so the temporaries passed on the way into the frame do not
        // set the flag when they die; only the final holder does.
        FrameSentinel(FrameSentinel&& o) noexcept : flag(std::exchange(o.flag, nullptr)) {}
        ~FrameSentinel() {
            if (flag) *flag = true;
        }
    };
    test::World world;
    Host* host = MakeHost(world);
    bool destroyed = false;
    auto body9 = [host](FrameSentinel) -> Task {
        co_await NextFrame{};
        host->gameObject()->SetActive(false);
    };
    host->StartCoroutine(body9(FrameSentinel(&destroyed)));
    // Still unset after the start, which shows that the moves did not trigger it.
    EXPECT_FALSE(destroyed);
    // The first frame resumes the body, which turns its object off and ends; the second leaves
    // room for the frame to be released.
    world.Frames(2);
    EXPECT_TRUE(destroyed);
}
