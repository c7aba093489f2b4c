/*
 * Checks that the push component subscribes, registers its tokens with the backend, repeats failed
 * registrations and logs incoming messages. `Pushed` works in two steps: the constructor sets the
 * token and installs the fakes, and `Start` loads the scene, so a test can script failures in
 * between. Tokens and messages are delivered through the push fake, and results are read from the
 * backend's recorded calls and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/tracking/PushNotification.h"
#include "services/Error.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/FakePushMessaging.h"
#include "support/World.h"

using namespace engine;
using game::PushNotification;

namespace {
struct Pushed {
    test::FakeGameBackend backend;
    test::FakePushMessaging push;
    test::World world;
    PushNotification* component = nullptr;

    explicit Pushed(std::string token) {
        push.currentToken = std::move(token);
        services::Services::Install({&backend, nullptr, nullptr, nullptr, nullptr, &push});
    }
    ~Pushed() { services::Services::Install({}); }
    void Start() {
        world.Load(
            [this](Scene&) { component = GameObject::Create("Push")->AddComponent<PushNotification>(); });
        world.Frames(3);
    }
    // Reads the tokens in call order. Failed attempts are in the list too, which is what the retry
    // test counts.
    [[nodiscard]] std::vector<std::string> RegisteredTokens() const {
        std::vector<std::string> out;
        for (auto& c : backend.CallsTo("RegisterPushToken")) out.push_back(c.args[0].get<std::string>());
        return out;
    }
};
}  // namespace

TEST(PushNotification, RegistersTheCurrentTokenAndEveryNewOne) {
    Pushed p("token-1");
    p.Start();
    EXPECT_TRUE(p.push.subscribed());
    ASSERT_EQ(p.RegisteredTokens(), std::vector<std::string>{"token-1"});
    EXPECT_EQ(p.backend.CallsTo("RegisterPushToken")[0].args[1],
              "Push notifications registered successfully");
    EXPECT_TRUE(p.world.LogContains("Push token registered"));
    EXPECT_FALSE(p.world.LogContains("token-1"));  // the token is a credential

    p.push.DeliverToken("token-2");
    p.world.Frames(2);
    EXPECT_EQ(p.RegisteredTokens(), (std::vector<std::string>{"token-1", "token-2"}));
    EXPECT_EQ(p.component->pushToken(), "token-2");
}

TEST(PushNotification, NoTokenSendsNothingAndSaysSoOnce) {
    Pushed p("");
    p.Start();
    EXPECT_TRUE(p.RegisteredTokens().empty());
    // Three frames have run by now, so a line written once a frame would be counted three times.
    EXPECT_EQ(p.world.LogCount("No push token to register"), 1u);
}

TEST(PushNotification, AFailedRegistrationIsRepeatedUntilItSucceeds) {
    Pushed p("token-1");
    // Each of these lines scripts one failure, so the fourth attempt is the first to succeed.
    p.backend.registerPushToken.FailOnce({services::ErrorCode::ConnectionFailed, "down"});
    p.backend.registerPushToken.FailOnce({services::ErrorCode::ConnectionFailed, "down"});
    p.backend.registerPushToken.FailOnce({services::ErrorCode::ConnectionFailed, "down"});
    p.Start();
    // The delay between attempts is left open; the test asks for a success within ten simulated
    // seconds.
    ASSERT_TRUE(p.world.RunUntil([&] { return p.world.LogContains("Push token registered"); }, 10.0));
    EXPECT_EQ(p.RegisteredTokens().size(), 4u);
    EXPECT_EQ(p.world.LogCount("Push token registration failed"), 3u);
    // Twice the time allowed for the retries, so a repeat that was still running would show up as
    // a fifth call.
    p.world.Advance(20.0);
    EXPECT_EQ(p.RegisteredTokens().size(), 4u);  // nothing more after the success
}

TEST(PushNotification, LogsEveryDataElementOfAMessage) {
    Pushed p("");
    p.Start();
    // Start-up lines are removed so that the counts below cover this message alone.
    p.world.ClearLog();
    p.push.DeliverMessage({"sender-9", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, true});
    EXPECT_TRUE(p.world.LogContains("sender-9"));
    EXPECT_EQ(p.world.LogCount("Push message data: "), 3u);
    EXPECT_TRUE(p.world.LogContains("Push message data: b,2"));
    EXPECT_EQ(p.world.LogCount("notification"), 1u);
}
