// The desktop platform identities over the sign-in simulator's routes, with a scripted transport.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/platform/DesktopAppleSignIn.h"
#include "services/platform/DesktopGameServicesSignIn.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

namespace {

using nlohmann::json;
using test::FakeHttpTransport;

// Follows the remembered user through three logins. With nothing remembered, QuickLogin ends in
// error 1004; the interactive login learns the user from the simulator's answer; the last
// QuickLogin then sends that user along. Each result reaches the callbacks only through Update.
TEST(DesktopAppleSignIn, SilentFailsUntilAnInteractiveOneSucceededAndResultsWaitForUpdate) {
    test::World world;
    FakeHttpTransport http;
    // The answer echoes the request, so a result can be tied to its call: nonce "n2" comes back as
    // "token-n2", and a body without a user gets "nuevo.usuario".
    http.Respond("simulator/apple/authorize", [](const engine::HttpRequest& r) {
        const auto body = json::parse(r.body);
        return FakeHttpTransport::Ok(json{
            {"user", body.value("user", "nuevo.usuario")},
            {"identityToken", "token-" + body.value("nonce", "")},
            {"authorizationCode", "c1"}}.dump());
    });
    services::DesktopAppleSignIn apple(http, "http://sim.test", world.dataDir() + "/apple.json");
    std::vector<std::string> got;
    auto ok = [&](const services::AppleCredential& c) {
        got.push_back(c.user + " " + std::string(c.identityToken.begin(), c.identityToken.end()));
    };
    auto fail = [&](const services::AppleSignInError& e) {
        got.push_back("error " + std::to_string(e.code));
    };

    apple.QuickLogin("n1", "", ok, fail);
    EXPECT_TRUE(got.empty());  // only on the per-frame chance
    apple.Update();
    EXPECT_EQ(got, std::vector<std::string>{"error 1004"});
    // The refusal is decided locally, with no request to the simulator.
    EXPECT_EQ(http.sent().size(), 0u);

    apple.LoginWithAppleId({true, true}, "n2", "", ok, fail);
    // The frame lets the scripted reply arrive, yet the count stays at one until Update hands the
    // result over.
    world.Frames(1);
    EXPECT_EQ(got.size(), 1u);
    apple.Update();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "nuevo.usuario token-n2");
    // The interactive request names no user, so the name in the result can only have come from the
    // reply.
    EXPECT_FALSE(json::parse(http.sent()[0].request.body).contains("user"));

    apple.QuickLogin("n3", "", ok, fail);  // the same user, silently
    world.Frames(1);
    apple.Update();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], "nuevo.usuario token-n3");
    EXPECT_EQ(json::parse(http.sent()[1].request.body)["user"], "nuevo.usuario");
}

TEST(DesktopGameServicesSignIn, AuthenticatesThenHandsOutTheSimulatorsCode) {
    test::World world;
    FakeHttpTransport http;
    http.Respond("game-services/authenticate", FakeHttpTransport::Ok(R"({"accountId":"desktop-1"})"));
    http.Respond("game-services/server-auth-code", FakeHttpTransport::Ok(R"({"serverAuthCode":"4/abc"})"));
    // The base URL ends in a slash here; the URL checked below must still have a single slash
    // before "simulator".
    services::DesktopGameServicesSignIn games(http, "http://sim.test/", "desktop-1");
    std::vector<std::string> got;
    // Asked before Authenticate, this answers with an empty code, recorded as "early[]", and sends
    // nothing ahead of the authenticate request.
    games.RequestServerSideAccess(true,
                                  [&](const std::string& code) { got.push_back("early[" + code + "]"); });
    games.Authenticate([&](services::SignInStatus s) { got.push_back(services::ToString(s)); });
    world.Frames(1);
    games.RequestServerSideAccess(true, [&](const std::string& code) { got.push_back(code); });
    world.Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"early[]", "Success", "4/abc"}));
    EXPECT_EQ(http.sent()[0].request.url, "http://sim.test/simulator/game-services/authenticate");
    EXPECT_EQ(json::parse(http.sent()[1].request.body)["accountId"], "desktop-1");
}

TEST(DesktopGameServicesSignIn, AnUnreachableSimulatorIsANetworkError) {
    test::World world;
    FakeHttpTransport http;
    http.Respond("simulator", FakeHttpTransport::Refused());
    services::DesktopGameServicesSignIn games(http, "http://sim.test", "desktop-1");
    // An empty optional equals no status, so the final check also fails when the callback never
    // ran.
    std::optional<services::SignInStatus> status;
    games.Authenticate([&](services::SignInStatus s) { status = s; });
    world.Frames(1);
    EXPECT_EQ(status, services::SignInStatus::NetworkError);
}

}  // namespace
