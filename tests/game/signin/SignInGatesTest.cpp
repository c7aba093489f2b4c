// The sign-in gate, the guest sign-in and Sign in with Apple over the fakes of the identity
// provider, the realtime database and the platform's Apple service: who gets signed in on which
// platform, the guest's save, the nonces, and that the gate moves on once and only with a user.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/crypto/Nonce.h"
#include "game/accounts/IdentityManager.h"
#include "game/core/SceneChangerManager.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"
#include "game/signin/LoadSceneWhenUserAuthenticated.h"
#include "game/signin/LogInAsGuest.h"
#include "game/signin/SingWithApple.h"
#include "services/Services.h"
#include "support/FakeIdentityProvider.h"
#include "support/FakePlatformSignIn.h"
#include "support/FakeRealtimeDatabase.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using engine::RuntimePlatform;

// Each test scripts the fakes first and then builds the scene, because the gate may act on its
// first frame: a signed-in user or a queued Apple answer set later could come too late. The
// component pointers are null until a scene builder fills them in.
class SignInGates : public ::testing::Test {
  protected:
    // Runs before a scene exists, so components find the fakes as soon as they look for a service.
    // Home is registered as a scene with a bare marker, which lets a test see by the active
    // scene's name that it was reached.
    void SetUp() override {
        services::Services s;
        s.appleSignIn = &apple;
        s.identityProvider = &identity;
        s.realtimeDatabase = &db;
        services::Services::Install(s);
        engine::SceneManager::Register("Home", [](engine::Scene&) { GameObject::Create("HomeMarker"); });
    }
    // The platform and the installed services are static state that outlives the fixture. Without
    // this reset the next test would start on this test's platform and with pointers to destroyed
    // fakes.
    void TearDown() override {
        engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        services::Services::Install({});
    }

    // The first scene as the game lays it out: the save with its holder, the identity holder, the
    // scene changer and the gate's object with its three components.
    void Build(RuntimePlatform platform) {
        // Set before the load, so that components which read the platform while they are being
        // created already get the one under test.
        engine::Application::SetPlatform(platform);
        world.Load(
            [this](engine::Scene&) {
                auto* cloud = GameObject::Create("CloudSave");
                holder = cloud->AddComponent<game::PlayerBehaviour>();
                // The save component hands what it loads to this holder; the tests later read it
                // back through `holder->PlayerData()`.
                cloud->AddComponent<game::SaveInDatabase>()->player = holder;
                GameObject::Create("IdentityManager")->AddComponent<game::IdentityManager>();
                auto* sceneMan =
                    GameObject::Create("SceneChanger")->AddComponent<game::SceneChangerManager>();
                auto* object = GameObject::Create("Identidad");
                // The three components are wired by hand: Apple needs the guest sign-in to fall
                // back on, and the gate needs both to choose between them. The gate and the guest
                // sign-in each carry their own name of the scene to load, and both must say Home
                // for the tests to agree.
                guest = object->AddComponent<game::LogInAsGuest>();
                guest->sceneName = "Home";
                guest->sceneMan = sceneMan;
                appleLog = object->AddComponent<game::SingWithApple>();
                appleLog->guest = guest;
                appleLog->sceneMan = sceneMan;
                gate = object->AddComponent<game::LoadSceneWhenUserAuthenticated>();
                gate->guest = guest;
                gate->appleLog = appleLog;
                gate->sceneToLoad = "Home";
            },
            "Start");
    }
    [[nodiscard]] static std::string SceneName() { return engine::SceneManager::GetActiveScene()->name(); }
    // Matches by prefix because the fake records some calls with a payload after a colon, such as
    // the nonce after "SignInWithAppleCredential:". A result of 0 from `rfind(prefix, 0)` means
    // the text starts with the prefix, and each match adds 1.
    [[nodiscard]] size_t Calls(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& c : identity.calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // Declared before the world, so they outlive its reset.
    test::FakeIdentityProvider identity;
    test::FakeRealtimeDatabase db;
    test::FakeAppleSignIn apple;
    test::World world;
    game::PlayerBehaviour* holder = nullptr;
    game::LogInAsGuest* guest = nullptr;
    game::SingWithApple* appleLog = nullptr;
    game::LoadSceneWhenUserAuthenticated* gate = nullptr;
};

// Walks the gate through a slow start: while the restore runs, an absent user means "not known
// yet"; once it is over, the same absence means "make a guest".
TEST_F(SignInGates, OnDesktopTheEndOfTheRestoreSignsInAGuestWhoseSaveIsWrittenAndThenHomeLoads) {
    identity.restoring = true;  // the last run's session is still being asked for
    identity.nextUser = test::FakeIdentityProvider::Guest("g1");
    Build(RuntimePlatform::LinuxPlayer);
    world.Frames(3);
    EXPECT_TRUE(identity.calls.empty());  // nobody is not the answer yet

    // Cleared before the notification, so that the news of no user arrives with the restore
    // already finished and counts as an answer.
    identity.restoring = false;
    identity.SetUser(std::nullopt);  // nobody came back
    EXPECT_EQ(Calls("SignInAsGuest"), 1u);
    identity.SetUser(std::nullopt);  // told again while the first request runs: still one guest
    EXPECT_EQ(Calls("SignInAsGuest"), 1u);

    // Sign-in, first save and scene change are spread over several frames, so the test waits for
    // the outcome instead of counting them.
    ASSERT_TRUE(world.RunUntil([] { return SceneName() == "Home"; }));
    EXPECT_EQ(Calls("SignInAsGuest"), 1u);
    EXPECT_TRUE(world.LogContains("Saving... From: Guest"));
    ASSERT_FALSE(db.writes.empty());
    // The path is "/users/" plus the user's id, here "g1", and a new save starts as an empty JSON
    // object.
    EXPECT_EQ(db.writes[0], (std::pair<std::string, std::optional<std::string>>{"/users/g1", "{}"}));
    // The save stays open for the user, with one watch however often it was opened.
    ASSERT_TRUE(game::SaveInDatabase::HasInstance());
    EXPECT_EQ(game::SaveInDatabase::Instance()->path(), "/users/g1");
    // One watcher is the sign that opening the same path again did not add a second subscription,
    // which would deliver each change twice.
    EXPECT_EQ(db.watcherCount(), 1u);
    // The holder was created in the Start scene and is used here with Home active, so the save's
    // object has to survive the scene change.
    EXPECT_TRUE(holder->PlayerData());
}

// One start in which the restore is not pending: the platform, the user and the stored save go in,
// the number of guest sign-ins and whether Home is reached come out.
struct SettledCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters that
    // googletest accepts there: no spaces or punctuation.
    const char* name;
    RuntimePlatform platform;
    bool signedIn;
    bool saveStored;
    size_t guestSignIns;
    bool home;
};

class SettledGate : public SignInGates, public ::testing::WithParamInterface<SettledCase> {};

TEST_P(SettledGate, ActsOnItsFirstFrame) {
    const SettledCase& c = GetParam();
    // Assigned to the field before the scene is built, so the gate has to find the user by itself;
    // no later change of user will announce one.
    if (c.signedIn) identity.user = test::FakeIdentityProvider::Guest("u1");
    if (c.saveStored) db.values["/users/u1"] = R"({"viejo":1})";
    Build(c.platform);
    // A fixed number of frames rather than a wait, because the Android case without a user must
    // show that nothing happens in that time.
    world.Frames(30);
    EXPECT_EQ(Calls("SignInAsGuest"), c.guestSignIns);
    EXPECT_EQ(SceneName(), c.home ? "Home" : "Start");
    // The desktop case with nobody signed in also ends up with a user, the new guest, but its save
    // is followed in the first test; here the checks cover users who were present from the start.
    if (c.signedIn) {
        EXPECT_EQ(game::SaveInDatabase::Instance()->path(), "/users/u1");
        // Awaited with and without a stored save: the message also comes for a user who had none,
        // and by then the empty save has been written.
        ASSERT_TRUE(world.RunUntil([&] { return world.LogContains("Save found"); }));
        if (c.saveStored) {
            EXPECT_TRUE(db.writes.empty());  // an existing save is read, not written over
            EXPECT_TRUE(holder->PlayerData());
        } else {
            // A user without a save (signed in elsewhere than the guest's flow) gets one.
            ASSERT_EQ(db.writes.size(), 1u);
            EXPECT_EQ(db.writes[0], (std::pair<std::string, std::optional<std::string>>{"/users/u1", "{}"}));
        }
    }
    if (!c.home) {
        identity.SetUser(std::nullopt);  // a later notification changes nothing either
        world.Frames(5);
        EXPECT_EQ(SceneName(), "Start");
        // Looks at the whole list of calls, so a credential sign-in or a link would fail it as
        // well as a guest sign-in.
        EXPECT_TRUE(identity.calls.empty());
    }
}

// After the platform a row reads signedIn, saveStored, guestSignIns, home. So `false, false, 1,
// true` is nobody signed in, no save, one guest request and Home reached, while Android with the
// same start expects `0, false`.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SettledGate,
    ::testing::Values(
        SettledCase{"DesktopNobodyAsAfterASignOut", RuntimePlatform::LinuxPlayer, false, false, 1, true},
        SettledCase{"DesktopUserWithASave", RuntimePlatform::LinuxPlayer, true, true, 0, true},
        SettledCase{"DesktopUserWithoutASave", RuntimePlatform::LinuxPlayer, true, false, 0, true},
        SettledCase{"AndroidUser", RuntimePlatform::Android, true, true, 0, true},
        SettledCase{"AndroidNobodyStaysForTheAccountScreens", RuntimePlatform::Android, false, false, 0,
                    false}),
    [](const ::testing::TestParamInfo<SettledCase>& info) { return std::string(info.param.name); });

// A failed request must end the flow: no user, no save written and no scene change, since Home
// expects somebody to be signed in.
TEST_F(SignInGates, AFailedGuestSignInIsLoggedAndLeavesThePlayerWhereTheyAre) {
    identity.nextResult = {services::IdentityOutcome::Failed,
                           {services::ErrorCode::ConnectionFailed, "offline", 0}};
    Build(RuntimePlatform::LinuxPlayer);
    world.Frames(10);
    EXPECT_TRUE(world.LogContains("SignInAsGuest encountered an error: "));
    EXPECT_FALSE(identity.user);
    EXPECT_TRUE(db.writes.empty());
    EXPECT_EQ(SceneName(), "Start");
    // The gate is not left waiting for a user, although none came and its scene was not loaded.
    EXPECT_FALSE(gate->waiting());
}

// Follows a sign-in through both Apple requests: the quick one fails, the interactive one yields a
// token, and the token goes to the identity provider with the nonce of the request that produced
// it.
TEST_F(SignInGates, OnIosNobodySignedInSignsInWithAppleCarryingTheRawNonceOfItsOwnRequest) {
    // The two queues answer different kinds of request, so the order in which the component asks
    // is not fixed here; it is checked below through `apple.calls`.
    apple.quickAnswers.push_back(test::FakeAppleSignIn::Failure("no authorization"));
    apple.interactiveAnswers.push_back(test::FakeAppleSignIn::Credential("token-1"));
    identity.nextUser = test::FakeIdentityProvider::Guest("apple-1");
    Build(RuntimePlatform::IPhonePlayer);
    ASSERT_TRUE(world.RunUntil([] { return SceneName() == "Home"; }));
    ASSERT_EQ(apple.calls.size(), 2u);
    EXPECT_EQ(apple.calls[0].kind, "Quick");
    EXPECT_EQ(apple.calls[1].kind, "Interactive");
    EXPECT_TRUE(apple.calls[1].options.includeEmail && apple.calls[1].options.includeFullName);
    // Had the second request reused the first one's nonce, the check of the raw value below could
    // not tell which request it belongs to.
    EXPECT_NE(apple.calls[0].nonce, apple.calls[1].nonce);
    EXPECT_EQ(Calls("SignInAsGuest"), 0u);
    ASSERT_EQ(Calls("SignInWithAppleCredential:"), 1u);
    // The provider got the raw nonce whose digest went to Apple in the request that answered.
    const std::string raw = identity.calls.back().substr(std::string("SignInWithAppleCredential:").size());
    // The fake appends the nonce to the recorded call, so cutting off the prefix leaves it alone.
    // This relies on the credential sign-in being the last call the provider received.
    EXPECT_EQ(raw.size(), 32u);
    // Apple is given only the digest and puts it into the token. The provider can hash the raw
    // value and compare the two, which ties the token to this one request; a raw value from the
    // quick request would not match.
    EXPECT_EQ(engine::Nonce::GenerateHashedNonce(raw), apple.calls[1].nonce);
    EXPECT_TRUE(world.LogContains("User signed in with Apple successfully: apple-1"));
    EXPECT_EQ(game::SaveInDatabase::Instance()->path(), "/users/apple-1");
    // Home can be active before the first write is made, so the test waits for it; reading
    // `db.writes[0]` from an empty list would be undefined.
    ASSERT_TRUE(world.RunUntil([&] { return !db.writes.empty(); }));
    EXPECT_EQ(db.writes[0], (std::pair<std::string, std::optional<std::string>>{"/users/apple-1", "{}"}));
}

// Two refusals, one for each kind of request, lead to the guest sign-in that the Apple component
// was given, and from there the guest's usual save.
TEST_F(SignInGates, OnIosAPlayerWhoRefusesAppleTwiceBecomesAGuest) {
    apple.quickAnswers.push_back(test::FakeAppleSignIn::Failure());
    apple.interactiveAnswers.push_back(test::FakeAppleSignIn::Failure());
    identity.nextUser = test::FakeIdentityProvider::Guest("g1");
    Build(RuntimePlatform::IPhonePlayer);
    ASSERT_TRUE(world.RunUntil([] { return SceneName() == "Home"; }));
    EXPECT_EQ(Calls("SignInAsGuest"), 1u);
    EXPECT_EQ(Calls("SignInWithAppleCredential"), 0u);
    EXPECT_TRUE(world.LogContains("Saving... From: Guest"));
}

// Here Apple agrees at the quick request and the identity provider refuses the token. Unlike a
// refusal by the player, this does not fall back to a guest.
TEST_F(SignInGates, ARefusedAppleIdentitySignInStaysOnTheScene) {
    apple.quickAnswers.push_back(test::FakeAppleSignIn::Credential("stale-token"));
    identity.nextResult = {services::IdentityOutcome::Failed,
                           {services::ErrorCode::HttpStatus, "InvalidCredential: nonce", 400}};
    Build(RuntimePlatform::IPhonePlayer);
    world.Frames(20);
    EXPECT_TRUE(world.LogContains("SignInWithAppleCredential encountered an error: "));
    EXPECT_EQ(SceneName(), "Start");
    EXPECT_EQ(Calls("SignInAsGuest"), 0u);
}

// Uses the Apple component alone, without gate, guest sign-in or scene changer, so linking must
// work with those pointers unset.
TEST_F(SignInGates, LinkingAppleKeepsTheGuestAndARefusalChangesNothingSilently) {
    identity.user = test::FakeIdentityProvider::Guest("g1");
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    world.Load([this](engine::Scene&) {
        appleLog = GameObject::Create("Apple")->AddComponent<game::SingWithApple>();
    });
    // Gives the component a frame to start before its method is called directly.
    world.Frames(1);

    apple.quickAnswers.push_back(test::FakeAppleSignIn::Failure());
    apple.interactiveAnswers.push_back(test::FakeAppleSignIn::Failure());
    appleLog->LogInWithAppleAsGuest();
    world.Frames(5);
    EXPECT_EQ(apple.calls.size(), 2u);
    EXPECT_TRUE(identity.calls.empty());
    // "Silently" means no line at error level; lines of other levels are allowed.
    for (const auto& line : world.log()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

    apple.quickAnswers.push_back(test::FakeAppleSignIn::Credential("token-2"));
    // The earlier refusal must not block another attempt. This time the quick request succeeds, so
    // no interactive answer is queued.
    appleLog->LogInWithAppleAsGuest();
    world.Frames(5);
    // Comparing the complete list shows that linking took one call and that no separate sign-in
    // was made.
    EXPECT_EQ(identity.calls, std::vector<std::string>{"LinkCredential"});
    // The save's path is built from the user id, so a changed id would leave the guest's progress
    // behind under the old path.
    EXPECT_EQ(identity.user->userId, "g1");
}

}  // namespace
