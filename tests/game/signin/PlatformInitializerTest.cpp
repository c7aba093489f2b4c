// The Android and iOS variants of the alternative start-up chain: reusing the guest session, the
// three silent attempts before a device counts as not linked, the forced platform link and its
// repeats, a spent credential replaced by a fresh one, a lost session opened again, and the
// refusals that still end in SuccessLogIn (always with a session) or, with none, in FailedLogIn.
#include <functional>

#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "engine/net/Backoff.h"
#include "game/core/PrefsKeys.h"
#include "game/signin/AndroidInitializer.h"
#include "game/signin/IosInitializer.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;
using services::ErrorCode;
// Sets up the fakes before the run.
struct Fakes {
    // References, so a script changes the fixture's own fakes. The scripts are written outside the
    // fixture class and could not reach its protected members otherwise.
    test::FakeGameBackend& backend;
    test::FakeGameServicesSignIn& games;
    test::FakeAppleSignIn& apple;
};
using Script = std::function<void(const Fakes&)>;

// Both variants share one pair of counters, so if the wrong one answered as well, a test expecting
// one success would see two.
class PlatformInitializerTest : public test::SignInFixture {
  protected:
    // Builds both variants, as a layout would, then calls LogIn on the one of the platform.
    void Run(RuntimePlatform platform, int loggedIn, bool signedIn) {
        Application::SetPlatform(platform);
        game::prefs::Set(game::prefs::kLoggedIn, loggedIn);
        // Decides whether the chain starts with a guest session to reuse. It is set before the
        // build, like the platform and the flag, so nothing reads an old value.
        backend.signedIn = signedIn;
        BuildStart([this] {
            auto* go = engine::GameObject::Create("PlatformInitializers");
            android = go->AddComponent<game::AndroidInitializer>();
            ios = go->AddComponent<game::IosInitializer>();
            android->SuccessLogIn.AddPersistent([this] { ++successes; });
            ios->SuccessLogIn.AddPersistent([this] { ++successes; });
            android->FailedLogIn.AddPersistent([this] { ++failures; });
            ios->FailedLogIn.AddPersistent([this] { ++failures; });
        });
        // One frame lets the components start, and the variant of the other platform switch itself
        // off, before LogIn is called.
        world.Frames(1);
        // LogIn is called on both on purpose: the one that does not belong to the platform has to
        // ignore it.
        android->LogIn();
        ios->LogIn();
        // Covers the pauses between repeats, so the chain has ended before anything is checked.
        world.Advance(30);
    }
    [[nodiscard]] int LoggedIn() const { return game::prefs::Get(game::prefs::kLoggedIn); }

    game::AndroidInitializer* android = nullptr;
    game::IosInitializer* ios = nullptr;
    int successes = 0;
    int failures = 0;
};

// One row of the table: the starting state (platform, flag, session), what the fakes are told to
// do, and the outcome expected.
struct VariantCase {
    const char* label;
    RuntimePlatform platform;
    int loggedIn;
    bool signedIn;
    // Null leaves the fakes with their usual answers.
    Script script;
    std::vector<std::string> calls;  // back-end calls, in order
    int loggedInAfter;
    // How many CloudLinked events are expected: 1 when a platform link succeeds, 0 when a session
    // is merely reused or opened by device.
    size_t cloudLinked;
    bool failed = false;  // FailedLogIn in place of SuccessLogIn
};

void PrintTo(const VariantCase& c, std::ostream* out) {
    *out << c.label;
}

class VariantPath : public PlatformInitializerTest, public ::testing::WithParamInterface<VariantCase> {};

// The next three errors lead to different repairs. An unknown device is tried three times before
// it counts as not linked. The other two share status 401, so the error code has to tell them
// apart: a spent credential calls for a fresh one, a lost session for a new sign-in.
const services::Error kRefused{ErrorCode::AccountNotFound, "unknown device", 404};
const services::Error kSpent{ErrorCode::InvalidCredential, "the server auth code was used", 401};
const services::Error kSessionLost{ErrorCode::NotSignedIn, "the session has expired", 401};

// Exactly one of the two events is raised, once, whatever the path; the failed field says which.
TEST_P(VariantPath, EndsInOneSuccessOnEveryPath) {
    const VariantCase& c = GetParam();
    // Set before the script runs, so a script can replace it with answers of its own.
    apple.quickAnswers = {test::FakeAppleSignIn::Credential("apple-token")};
    if (c.script) c.script(Fakes{backend, gameServices, apple});
    Run(c.platform, c.loggedIn, c.signedIn);
    EXPECT_EQ(backend.names(), c.calls);
    EXPECT_EQ(successes, c.failed ? 0 : 1);
    EXPECT_EQ(failures, c.failed ? 1 : 0);
    // A success always leaves a session to play with.
    if (successes) {
        // Refused links also end in success, so this guards the promise behind the event: whoever
        // hears it can use the session straight away.
        EXPECT_TRUE(backend.IsSignedIn());
    }
    EXPECT_EQ(LoggedIn(), c.loggedInAfter);
    EXPECT_EQ(analytics.Count("CloudLinked"), c.cloudLinked);
    // A repeat still waiting here would run after the end was already reported.
    EXPECT_EQ(engine::Backoff::pendingCount(), 0u);
}

// The three silent device attempts that come before the flag drops from 1 to 0.
const std::vector<std::string> kThreeAndroid(3, "SignInWithAndroidDevice");
const std::vector<std::string> kThreeIos(3, "SignInWithIosDevice");

// Takes the first list by value, so the shared constants stay as they are.
// Join(Then(kThreeAndroid, "LinkPlayGamesAccount"), kThreeAndroid) gives 3 + 1 + 3 = 7 calls.
std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// Adds a single call to a copy of the list.
std::vector<std::string> Then(std::vector<std::string> first, const std::string& next) {
    first.push_back(next);
    return first;
}

// A flag of 1 means the device is linked: the session is reused, or opened with one device
// sign-in. A flag of 0 leads to the platform link. When that link fails or is refused, an existing
// session still gives a success with the flag at 0; without one, three more device sign-ins are
// tried and then FailedLogIn is raised. The row whose codes are always refused makes 4 link calls,
// the first and three repeats, before it goes on as guest.
INSTANTIATE_TEST_SUITE_P(
    Paths, VariantPath,
    ::testing::Values(
        VariantCase{"AndroidReusesTheGuestSession", RuntimePlatform::Android, 1, true, nullptr, {}, 1, 0},
        VariantCase{"AndroidSilentSignIn",
                    RuntimePlatform::Android,
                    1,
                    false,
                    nullptr,
                    {"SignInWithAndroidDevice"},
                    1,
                    0},
        // No session can be opened: the chain fails instead of reporting a sign-in that is not there.
        VariantCase{"AndroidUnknownDeviceWithoutSessionFails", RuntimePlatform::Android, 1, false,
                    [](const Fakes& f) { f.backend.signInWithAndroidDevice.Fail(kRefused); },
                    Join(Then(kThreeAndroid, "LinkPlayGamesAccount"), kThreeAndroid), 0, 0, true},
        // A link whose reply was lost has spent its code: the repeat asks for a fresh one.
        VariantCase{"AndroidSpentCodeLinksWithAFreshOne",
                    RuntimePlatform::Android,
                    0,
                    true,
                    [](const Fakes& f) { f.backend.linkPlayGamesAccount.FailOnce(kSpent); },
                    {"LinkPlayGamesAccount", "LinkPlayGamesAccount"},
                    1,
                    1},
        VariantCase{"AndroidCodesAlwaysRefusedGoesOnAsGuestWithItsSession", RuntimePlatform::Android, 0, true,
                    [](const Fakes& f) { f.backend.linkPlayGamesAccount.Fail(kSpent); },
                    std::vector<std::string>(4, "LinkPlayGamesAccount"), 0, 0},
        VariantCase{"AndroidLostSessionIsOpenedAgainBeforeTheLink",
                    RuntimePlatform::Android,
                    0,
                    true,
                    [](const Fakes& f) { f.backend.linkPlayGamesAccount.FailOnce(kSessionLost); },
                    {"LinkPlayGamesAccount", "SignInWithAndroidDevice", "LinkPlayGamesAccount"},
                    1,
                    1},
        VariantCase{"IosSpentTokenLinksWithAFreshOne",
                    RuntimePlatform::IPhonePlayer,
                    0,
                    true,
                    [](const Fakes& f) {
                        // Two credentials, because the repeat asks Apple again: the first link
                        // uses up the first token, and the second link needs another.
                        f.apple.quickAnswers = {test::FakeAppleSignIn::Credential("tok-a"),
                                                test::FakeAppleSignIn::Credential("tok-b")};
                        f.backend.linkAppleAccount.FailOnce(kSpent);
                    },
                    {"LinkAppleAccount", "LinkAppleAccount"},
                    1,
                    1},
        VariantCase{"AndroidUnknownDeviceCancelled", RuntimePlatform::Android, 1, false,
                    [](const Fakes& f) {
                        // Six device sign-ins and no link between them: the cancelled
                        // authentication yields no code to link with, so the chain goes from the
                        // first three attempts straight to the last three.
                        f.backend.signInWithAndroidDevice.Fail(kRefused);
                        f.games.status = services::SignInStatus::Canceled;
                    },
                    Join(kThreeAndroid, kThreeAndroid), 0, 0, true},
        VariantCase{
            "AndroidFirstLink", RuntimePlatform::Android, 0, true, nullptr, {"LinkPlayGamesAccount"}, 1, 1},
        VariantCase{"AndroidCancelled",
                    RuntimePlatform::Android,
                    0,
                    true,
                    [](const Fakes& f) { f.games.status = services::SignInStatus::Canceled; },
                    {},
                    0,
                    0},
        VariantCase{"AndroidWithoutGameServices",
                    RuntimePlatform::Android,
                    0,
                    true,
                    [](const Fakes& f) { f.games.isAvailable = false; },
                    {},
                    0,
                    0},
        VariantCase{"IosSilentSignIn",
                    RuntimePlatform::IPhonePlayer,
                    1,
                    false,
                    nullptr,
                    {"SignInWithIosDevice"},
                    1,
                    0},
        VariantCase{"IosUnknownDeviceWithoutSessionFails", RuntimePlatform::IPhonePlayer, 1, false,
                    [](const Fakes& f) { f.backend.signInWithIosDevice.Fail(kRefused); },
                    Join(Then(kThreeIos, "LinkAppleAccount"), kThreeIos), 0, 0, true},
        VariantCase{
            "IosQuickLink", RuntimePlatform::IPhonePlayer, 0, true, nullptr, {"LinkAppleAccount"}, 1, 1},
        VariantCase{"IosInteractiveLink",
                    RuntimePlatform::IPhonePlayer,
                    0,
                    true,
                    [](const Fakes& f) {
                        // The quick request is refused, so the link can only come from the
                        // interactive answer.
                        f.apple.quickAnswers = {test::FakeAppleSignIn::Failure()};
                        f.apple.interactiveAnswers = {test::FakeAppleSignIn::Credential("tok-2")};
                    },
                    {"LinkAppleAccount"},
                    1,
                    1},
        VariantCase{"IosBothRefused",
                    RuntimePlatform::IPhonePlayer,
                    0,
                    true,
                    [](const Fakes& f) {
                        // With both requests refused there is no token and hence no back-end call.
                        // The row starts with a session, so it still ends in success, with the
                        // flag left at 0.
                        f.apple.quickAnswers = {test::FakeAppleSignIn::Failure()};
                        f.apple.interactiveAnswers = {test::FakeAppleSignIn::Failure()};
                    },
                    {},
                    0,
                    0},
        VariantCase{"IosEmptyToken",
                    RuntimePlatform::IPhonePlayer,
                    0,
                    true,
                    [](const Fakes& f) { f.apple.quickAnswers = {test::FakeAppleSignIn::Credential("")}; },
                    {},
                    0,
                    0}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.label); });

// A busy server or a lost connection does not show that the code was used, so the repeats send the
// same one. This is the counterpart of the spent code in the table, which is replaced.
TEST_F(PlatformInitializerTest, AndroidLinksWithAFreshCodeAndRepeatsAFailedLinkWithTheSameCode) {
    gameServices.code = "codigo-7";
    // Two failures and then a success make the three links counted below.
    backend.linkPlayGamesAccount.FailOnce({ErrorCode::ServerError, "busy", 500});
    backend.linkPlayGamesAccount.FailOnce({ErrorCode::ConnectionFailed, "down", 0});
    Run(RuntimePlatform::Android, 0, true);
    // One authentication and one code request for three links: the repeats do not go back to the
    // game services.
    EXPECT_EQ(gameServices.calls,
              (std::vector<std::string>{"Authenticate", "RequestServerSideAccess(force)"}));
    EXPECT_EQ(android->authCode, "codigo-7");
    const auto links = backend.CallsTo("LinkPlayGamesAccount");
    ASSERT_EQ(links.size(), 3u);
    // The true is the forced link, and it must be kept on the repeats too.
    for (const auto& call : links) EXPECT_EQ(call.args, (nlohmann::json::array({"codigo-7", true})));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(analytics.Count("CloudLinked"), 1u);
    EXPECT_EQ(LoggedIn(), 1);
}

TEST_F(PlatformInitializerTest, IosLinksTheTokenByForceAndSendsOnlyHashedNonces) {
    apple.quickAnswers = {test::FakeAppleSignIn::Failure()};
    apple.interactiveAnswers = {test::FakeAppleSignIn::Credential("tok-9")};
    // The first link fails and the second succeeds, giving the two links counted below.
    backend.linkAppleAccount.FailOnce({ErrorCode::ServerError, "busy", 500});
    Run(RuntimePlatform::IPhonePlayer, 0, true);
    // Two requests, quick and then interactive, and no third: the failed link is repeated with the
    // token already in hand.
    ASSERT_EQ(apple.calls.size(), 2u);
    EXPECT_TRUE(apple.calls[1].options.includeFullName);
    EXPECT_TRUE(apple.calls[1].options.includeEmail);
    for (const auto& call : apple.calls) {
        EXPECT_EQ(call.state, "");
        EXPECT_EQ(call.nonce.size(), 64u);
        EXPECT_EQ(call.nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    // The interactive request makes a new nonce instead of sending the quick one's again.
    EXPECT_NE(apple.calls[0].nonce, apple.calls[1].nonce);
    const auto links = backend.CallsTo("LinkAppleAccount");
    ASSERT_EQ(links.size(), 2u);
    // Both links carry the interactive token, by force.
    for (const auto& call : links) EXPECT_EQ(call.args, (nlohmann::json::array({"tok-9", true})));
    EXPECT_EQ(successes, 1);
}

// On Linux the two variants stay quiet in different ways. The iOS one disables itself; the Android
// one stays enabled, and its LogIn still has to make no call and raise no event.
TEST_F(PlatformInitializerTest, EachVariantStaysOffTheOtherPlatforms) {
    Run(RuntimePlatform::LinuxPlayer, 0, true);
    EXPECT_TRUE(android->enabled()) << "only iOS switches the Android variant off";
    EXPECT_FALSE(ios->enabled());
    EXPECT_TRUE(backend.calls().empty());
    EXPECT_TRUE(gameServices.calls.empty());
    EXPECT_TRUE(apple.calls.empty());
    EXPECT_EQ(successes, 0);
}

// The flag is 1 and a session exists, so the iOS variant succeeds by reusing it. The single
// success shows that the Android variant, though its LogIn was called too, added none.
TEST_F(PlatformInitializerTest, TheAndroidVariantSwitchesItselfOffOnIos) {
    Run(RuntimePlatform::IPhonePlayer, 1, true);
    EXPECT_FALSE(android->enabled());
    EXPECT_TRUE(ios->enabled());
    EXPECT_EQ(successes, 1) << "only the iOS variant answered";
}

}  // namespace
