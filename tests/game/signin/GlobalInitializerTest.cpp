// The start-up sign-in on its three paths, the shared name prompt, and the nonce pair it sends.
#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SystemInfo.h"
#include "game/core/PrefsKeys.h"
#include "game/signin/GlobalInitializer.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;
using services::Error;
using services::ErrorCode;

// Drives the start-up sign-in component against fake services and checks where it ends: success,
// the name prompt or the fallback scene. Start fixes the platform and the stored logged-in flag,
// builds the start scene around the component and runs ten frames, in which the sign-in goes
// through its chain. The tests then read the recorded service calls, the flag, the active scene
// and the success count. Fake answers have to be set before Start, because the chain has already
// used them by the time it returns.
class GlobalInitializerTest : public test::SignInFixture {
  protected:
    // The platform and the flag are set before the scene is built, so the component finds both in
    // place when it wakes up; set later, they could miss the choice of path.
    game::GlobalInitializer* Start(RuntimePlatform platform, int loggedIn) {
        Application::SetPlatform(platform);
        game::prefs::Set(game::prefs::kLoggedIn, loggedIn);
        // BuildStart creates the prompt and the scene changer before it runs this callback, so
        // window, accept, nameField and sceneMan already point at live objects when they are
        // copied into the component.
        BuildStart([this] {
            auto* go = engine::GameObject::Create("GlobalInitializer");
            init = go->AddComponent<game::GlobalInitializer>();
            init->insertNameWindows = window;
            init->buttonAccept = accept;
            init->insertName = nameField;
            init->sceneMan = sceneMan;
            init->SuccessLogIn.AddPersistent([this] { ++successes; });
        });
        // Replies arrive over several frames. Ten are enough for the longest chain here, three
        // back-end calls in a row.
        world.Frames(10);
        return init;
    }
    game::GlobalInitializer* init = nullptr;
    // A count and not a flag, so that a success raised twice fails the comparison with 1.
    int successes = 0;
};

struct PathCase {
    const char* label;
    RuntimePlatform platform;
    int loggedIn;
    std::vector<std::string> calls;  // back-end calls, in order
    bool success;
    int loggedInAfter;
};

// GoogleTest finds this through argument-dependent lookup and prints the label in failure
// messages; without it a PathCase would be shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.label;
}

class SignInPath : public GlobalInitializerTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SignInPath, EachPlatformTakesItsPathForANamedPlayer) {
    const PathCase& c = GetParam();
    // Queued in every case, though IosFirst is the one row that signs in with an Apple token.
    apple.quickAnswers = {test::FakeAppleSignIn::Credential("apple-token")};
    Start(c.platform, c.loggedIn);
    EXPECT_EQ(backend.names(), c.calls);
    EXPECT_EQ(successes, c.success ? 1 : 0);
    EXPECT_EQ(game::prefs::Get(game::prefs::kLoggedIn), c.loggedInAfter);
    // Still being in the start scene shows that the fallback to MainMenu was not taken.
    EXPECT_EQ(SceneName(), "Start");
    EXPECT_FALSE(PromptShown());
}

// The flag picks the path. With 1, one device sign-in is enough. With 0, the platform account
// signs in, the account is fetched for its name, and the device is linked, which turns the flag to
// 1. Desktop has no device to link, so its flag stays 0 after a success.
INSTANTIATE_TEST_SUITE_P(
    Paths, SignInPath,
    ::testing::Values(
        PathCase{"AndroidReturning", RuntimePlatform::Android, 1, {"SignInWithAndroidDevice"}, true, 1},
        PathCase{"AndroidFirst",
                 RuntimePlatform::Android,
                 0,
                 {"SignInWithPlayGames", "FetchAccountInfo", "LinkAndroidDevice"},
                 true,
                 1},
        PathCase{"IosReturning", RuntimePlatform::IPhonePlayer, 1, {"SignInWithIosDevice"}, true, 1},
        PathCase{"IosFirst",
                 RuntimePlatform::IPhonePlayer,
                 0,
                 {"SignInWithAppleToken", "FetchAccountInfo", "LinkIosDevice"},
                 true,
                 1},
        PathCase{
            "Desktop", RuntimePlatform::LinuxPlayer, 0, {"SignInWithCustomId", "FetchAccountInfo"}, true, 0}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

TEST_F(GlobalInitializerTest, AndroidFirstStartAuthenticatesAndAsksForAFreshCode) {
    gameServices.code = "codigo-1";
    Start(RuntimePlatform::Android, 0);
    EXPECT_EQ(gameServices.calls,
              (std::vector<std::string>{"Authenticate", "RequestServerSideAccess(force)"}));
    // Asserted first, because the next line dereferences the recorded call.
    ASSERT_NE(backend.Last("SignInWithPlayGames"), nullptr);
    EXPECT_EQ(backend.Last("SignInWithPlayGames")->args, (nlohmann::json::array({"codigo-1", true})));
    EXPECT_EQ(analytics.Count("CloudLinked"), 1u);
    // The link carries the device identifier, which is what lets a later start with the flag at 1
    // sign in by device alone.
    EXPECT_EQ(backend.Last("LinkAndroidDevice")->args[0], engine::SystemInfo::deviceUniqueIdentifier());
}

// The refusal comes before any code exists, so the back end must see no call at all; the status
// name reaches the log and the player goes to MainMenu.
TEST_F(GlobalInitializerTest, AndroidRefusedAuthenticationFallsBackAndLogsTheStatus) {
    gameServices.status = services::SignInStatus::Canceled;
    Start(RuntimePlatform::Android, 0);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(world.LogContains("TEST:Canceled"));
    EXPECT_TRUE(backend.calls().empty());
}

// With the flag at 1 an unknown device goes straight to MainMenu. The platform account is not
// tried as a second way in, and nothing is logged, unlike the failed link below.
TEST_F(GlobalInitializerTest, SilentFailuresFallBackWithoutTryingThePlatformAndWithoutLogging) {
    backend.signInWithAndroidDevice.Fail({ErrorCode::AccountNotFound, "no", 404});
    Start(RuntimePlatform::Android, 1);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(gameServices.calls.empty());
    EXPECT_FALSE(world.LogContains("Login failed"));
}

// The flag and the success event both wait for the link's reply. The sign-in itself has worked
// here, yet the refused link leaves the flag at 0, so the next start takes the first-time path
// again.
TEST_F(GlobalInitializerTest, AFailedLinkKeepsLoggedInAndEndsInTheFallback) {
    backend.linkAndroidDevice.Fail({ErrorCode::LinkedToOtherAccount, "taken", 409});
    Start(RuntimePlatform::Android, 0);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(world.LogContains("Login failed"));
    EXPECT_EQ(game::prefs::Get(game::prefs::kLoggedIn), 0);
    EXPECT_EQ(successes, 0);
}

TEST_F(GlobalInitializerTest, IosRefusalsFallBackToInteractiveThenToACreatingDeviceSignIn) {
    apple.quickAnswers = {test::FakeAppleSignIn::Failure()};
    apple.interactiveAnswers = {test::FakeAppleSignIn::Failure()};
    Start(RuntimePlatform::IPhonePlayer, 0);
    // An assertion, since the lines below index both calls and would read past the end if one were
    // absent.
    ASSERT_EQ(apple.calls.size(), 2u);
    EXPECT_EQ(apple.calls[0].kind, "Quick");
    EXPECT_EQ(apple.calls[1].kind, "Interactive");
    EXPECT_TRUE(apple.calls[1].options.includeFullName);
    EXPECT_TRUE(apple.calls[1].options.includeEmail);
    for (auto& call : apple.calls) {
        EXPECT_EQ(call.state, "");
        // 64 lowercase hex digits are the length of a SHA-256 digest, 32 bytes at two digits each.
        EXPECT_EQ(call.nonce.size(), 64u);
        EXPECT_EQ(call.nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    // Each request needs a nonce of its own; sharing one would let the first answer pass for the
    // second.
    EXPECT_NE(apple.calls[0].nonce, apple.calls[1].nonce);
    EXPECT_EQ(backend.names(),
              (std::vector<std::string>{"SignInWithIosDevice", "FetchAccountInfo", "LinkIosDevice"}));
    // The second argument asks for an account to be created, as no Apple credential was obtained
    // to find one by.
    EXPECT_EQ(backend.Last("SignInWithIosDevice")->args[1], true);
    EXPECT_EQ(successes, 1);
}

// An empty token is neither a success nor a failure that falls back: the chain ends there, in the
// start scene, with no back-end call.
TEST_F(GlobalInitializerTest, AnEmptyAppleTokenStopsWithoutSigningIn) {
    apple.quickAnswers = {test::FakeAppleSignIn::Credential("")};
    Start(RuntimePlatform::IPhonePlayer, 0);
    EXPECT_TRUE(backend.calls().empty());
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(SceneName(), "Start");
}

TEST_F(GlobalInitializerTest, ANewPlayerNamesThemselvesThenTheDeviceIsLinked) {
    // The empty display name is what makes the component show the prompt after the account fetch.
    backend.displayName = "";
    Start(RuntimePlatform::Android, 0);
    EXPECT_TRUE(PromptShown());
    // The link waits for the name, so a player who leaves at the prompt has no linked device yet.
    EXPECT_EQ(backend.Count("LinkAndroidDevice"), 0u);

    accept->Press();  // an empty field sends nothing
    world.Frames(2);
    EXPECT_EQ(backend.Count("SetDisplayName"), 0u);

    nameField->SetText("Mariela");
    accept->Press();
    world.Frames(3);
    EXPECT_EQ(backend.Last("SetDisplayName")->args[0], "Mariela");
    EXPECT_FALSE(PromptShown());
    // Accepting the name resumes the chain where it paused: link, then flag and success event.
    EXPECT_EQ(backend.Count("LinkAndroidDevice"), 1u);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(game::prefs::Get(game::prefs::kLoggedIn), 1);
}

TEST_F(GlobalInitializerTest, DesktopNamingRaisesSuccessWithoutALink) {
    backend.displayName = "";
    Start(RuntimePlatform::LinuxPlayer, 0);
    ASSERT_TRUE(PromptShown());
    // Five characters but seven bytes in UTF-8, to take a name outside ASCII through the prompt.
    nameField->SetText("Ñandú");
    accept->Press();
    world.Frames(3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(backend.Count("LinkAndroidDevice") + backend.Count("LinkIosDevice"), 0u);
    EXPECT_EQ(game::prefs::Get(game::prefs::kLoggedIn), 0);
}

// With the fetch failed the name is unknown, and the player is let in without being asked rather
// than held up.
TEST_F(GlobalInitializerTest, AFailedAccountFetchGoesOnAsIfNamed) {
    backend.fetchAccountInfo.Fail({ErrorCode::ServerError, "x", 500});
    Start(RuntimePlatform::LinuxPlayer, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(PromptShown());
}

// A refused name is the player's to change: the prompt stays, nothing is resent; a lost connection
// still ends in the fallback.
TEST_F(GlobalInitializerTest, ARejectedNameKeepsThePromptAndAFailedOneEndsInTheFallback) {
    backend.displayName = "";
    // The two failures are used up in order: the first press gets the refused name, the second the
    // lost connection.
    backend.setDisplayName.FailOnce({ErrorCode::InvalidArgument, "bad name", 400});
    backend.setDisplayName.FailOnce({ErrorCode::ConnectionFailed, "refused"});
    Start(RuntimePlatform::LinuxPlayer, 0);
    nameField->SetText("x");
    accept->Press();
    // Far more frames than a reply needs, so that an automatic resend would show up in the count
    // below.
    world.Frames(30);
    EXPECT_NE(SceneName(), "MainMenu");
    EXPECT_EQ(backend.Count("SetDisplayName"), 1u);
    EXPECT_FALSE(world.LogContains("Login failed"));
    // The same text is sent again by hand, which works because the prompt is still open.
    accept->Press();
    world.Frames(3);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(world.LogContains("Login failed"));
}

}  // namespace
