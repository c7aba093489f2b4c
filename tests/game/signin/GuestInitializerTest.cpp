// The guest sign-in of the alternative start-up chain: which sign-in each platform uses, the
// bounded retries before FailedLogIn, and the continue-as-guest action.
#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "engine/core/SystemInfo.h"
#include "engine/net/Backoff.h"
#include "game/signin/GuestInitializer.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;
using services::ErrorCode;

// Checks the guest sign-in: which back-end operation each platform uses, how often it repeats an
// unreachable one, and which event it raises at the end. Start builds the scene with counters on
// the three events but runs no frames itself, so each test sets its failures first and then moves
// time on. The counters and the recorded calls together show that a run ends in exactly one of
// success or failure.
class GuestInitializerTest : public test::SignInFixture {
  protected:
    void Start(RuntimePlatform platform) {
        Application::SetPlatform(platform);
        BuildStart([this] {
            guest = engine::GameObject::Create("GuestInitializer")->AddComponent<game::GuestInitializer>();
            guest->SuccessLogIn.AddPersistent([this] { ++successes; });
            guest->FailedLogIn.AddPersistent([this] { ++failures; });
            guest->continueAsGuest.AddPersistent([this] { ++guests; });
        });
    }
    game::GuestInitializer* guest = nullptr;
    int successes = 0;
    int failures = 0;
    int guests = 0;
};

struct GuestCase {
    const char* label;
    RuntimePlatform platform;
    const char* operation;
    // The total number of calls, the first try included.
    size_t attemptsBeforeGivingUp;
    bool continuesAsGuest;
};

void PrintTo(const GuestCase& c, std::ostream* out) {
    *out << c.label;
}

class GuestPath : public GuestInitializerTest, public ::testing::WithParamInterface<GuestCase> {};

TEST_P(GuestPath, AnUnreachableBackEndIsRetriedABoundedNumberOfTimesWithPauses) {
    const GuestCase& c = GetParam();
    // All three operations fail, so a component that wrongly turned to another platform's sign-in
    // would add calls to the total checked below.
    backend.signInWithCustomId.Fail({ErrorCode::ConnectionFailed, "down", 0});
    backend.signInWithAndroidDevice.Fail({ErrorCode::ConnectionFailed, "down", 0});
    backend.signInWithIosDevice.Fail({ErrorCode::ConnectionFailed, "down", 0});
    Start(c.platform);
    // A few frames pass without reaching the limit; repeats sent on every frame or in a tight loop
    // would fail here.
    world.Frames(5);
    EXPECT_LT(backend.Count(c.operation), c.attemptsBeforeGivingUp) << "the repeats wait for the back-off";
    // Long enough for all the pauses to run out, after which the count must stop exactly at the
    // limit.
    world.Advance(60);
    EXPECT_EQ(backend.Count(c.operation), c.attemptsBeforeGivingUp);
    EXPECT_EQ(backend.calls().size(), c.attemptsBeforeGivingUp) << "only the platform's own sign-in";
    for (const auto& call : backend.CallsTo(c.operation))
        EXPECT_EQ(call.args, (nlohmann::json::array({engine::SystemInfo::deviceUniqueIdentifier(), true})));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    // Giving up must leave no repeat scheduled, or it would fire after FailedLogIn.
    EXPECT_EQ(engine::Backoff::pendingCount(), 0u);
}

TEST_P(GuestPath, ARecoveredBackEndEndsInSuccessAndContinueAsGuestIsForDesktopsOnly) {
    const GuestCase& c = GetParam();
    // One failure each, so the second call succeeds and the count is 2.
    backend.signInWithCustomId.FailOnce({ErrorCode::ConnectionFailed, "down", 0});
    backend.signInWithAndroidDevice.FailOnce({ErrorCode::ConnectionFailed, "down", 0});
    backend.signInWithIosDevice.FailOnce({ErrorCode::ConnectionFailed, "down", 0});
    Start(c.platform);
    world.Advance(10);
    EXPECT_EQ(backend.Count(c.operation), 2u);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // Called on every platform; on mobile it must do nothing, so the counter stays at 0.
    guest->ContinueAsGuest();
    EXPECT_EQ(guests, c.continuesAsGuest ? 1 : 0);
}

// Desktop makes 11 calls, a first try and 10 repeats; the mobile platforms make 12, one repeat
// more.
INSTANTIATE_TEST_SUITE_P(
    Platforms, GuestPath,
    ::testing::Values(GuestCase{"Desktop", RuntimePlatform::LinuxPlayer, "SignInWithCustomId", 11, true},
                      GuestCase{"Android", RuntimePlatform::Android, "SignInWithAndroidDevice", 12, false},
                      GuestCase{"Ios", RuntimePlatform::IPhonePlayer, "SignInWithIosDevice", 12, false}),
    [](const ::testing::TestParamInfo<GuestCase>& info) { return std::string(info.param.label); });

}  // namespace
