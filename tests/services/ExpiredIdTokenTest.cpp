// An ID token the server refuses as run out (the device slept past its hour, while the client's
// count of it stood still): the identity provider renews it, and the refused call or change
// stream is made again with the new token instead of failing or reopening with the dead one.
#include <gtest/gtest.h>

#include "services/database/HttpRealtimeDatabase.h"
#include "services/identity/HttpIdentityProvider.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

namespace {

using test::FakeHttpTransport;

// Both the sign-in and the renewal answer with this shape. With 3600 seconds to run, the client's
// own count gives no cause to renew, so a renewal here comes from the 401.
std::string Session(const std::string& idToken, const std::string& refresh) {
    return R"({"idToken":")" + idToken + R"(","refreshToken":")" + refresh +
           R"(","expiresIn":3600,"user":{"uid":"u1","anonymous":true}})";
}

// The body set here gives the 401 its error code, TokenExpired.
engine::HttpResponse Expired() {
    auto r = FakeHttpTransport::Status(401, "Unauthorized");
    r.body = R"({"error":{"code":"TokenExpired","message":"the ID token has expired: refresh it"}})";
    return r;
}

// A request without the header gives an empty string, so it still shows up as an entry in
// BearersOf.
std::string BearerOf(const engine::HttpRequest& request) {
    for (const auto& [name, value] : request.headers)
        if (name == "Authorization") return value;
    return {};
}

// Each test starts signed in as a guest holding id-1, and a renewal hands out id-2, so the bearer
// of a request tells whether it was made before or after the renewal.
class ExpiredIdToken : public ::testing::Test {
  protected:
    void SetUp() override {
        http.RespondOnce("/signInAnonymously", FakeHttpTransport::Ok(Session("id-1", "r-1")));
        http.Respond("/refresh", FakeHttpTransport::Ok(Session("id-2", "r-2")));
        std::optional<services::IdentityResult> done;
        identity.SignInAsGuest([&](const services::IdentityResult& r) { done = r; });
        // A fatal failure in SetUp keeps the test body from running without a session.
        ASSERT_TRUE(world.RunUntil([&] { return done.has_value(); }));
        ASSERT_TRUE(done->ok());
    }
    // Bearers come in the order the requests were sent, for URLs that contain the given part.
    [[nodiscard]] std::vector<std::string> BearersOf(const std::string& urlPart) const {
        std::vector<std::string> out;
        for (const auto& sent : http.sent())
            if (sent.request.url.find(urlPart) != std::string::npos) out.push_back(BearerOf(sent.request));
        return out;
    }

    // The order of these members matters: identity uses http, and database uses both. Destruction
    // runs backwards, so each goes before what it depends on.
    test::World world;
    FakeHttpTransport http;
    services::HttpIdentityProvider identity{"http://server", &http};
    services::HttpRealtimeDatabase database{"http://server", identity, &http};
};

TEST_F(ExpiredIdToken, AChangeStreamRefusedForItIsReopenedWithARenewedToken) {
    http.RespondOnce("/db/v1/watch", Expired());
    http.Respond("/db/v1/watch",
                 FakeHttpTransport::Ok("event: value\ndata: {\"exists\":true,\"value\":{\"a\":1}}\n\n"));
    std::vector<services::DataSnapshot> seen;
    (void)database.Watch("/users/u1", [&](const services::DataSnapshot& s) { seen.push_back(s); });
    ASSERT_TRUE(world.RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].rawJson, R"({"a":1})");
    const auto bearers = BearersOf("/db/v1/watch");
    // At least two, since the stream may be opened again later; only the first two show the change
    // of token.
    ASSERT_GE(bearers.size(), 2u);
    EXPECT_EQ(bearers[0], "Bearer id-1");
    EXPECT_EQ(bearers[1], "Bearer id-2");
    EXPECT_EQ(http.Count("/refresh"), 1u);
}

TEST_F(ExpiredIdToken, ACallRefusedForItIsMadeOnceMoreAndAWriteIsNotLost) {
    http.RespondOnce("/identity/v1/changeDisplayName", Expired());
    http.Respond("/identity/v1/changeDisplayName",
                 FakeHttpTransport::Ok(R"({"user":{"uid":"u1","displayName":"Ana"}})"));
    http.RespondOnce("/db/v1/set", Expired());
    http.Respond("/db/v1/set", FakeHttpTransport::Ok("{}"));
    std::optional<services::IdentityResult> renamed;
    identity.ChangeAccountDisplayName("Ana", [&](const services::IdentityResult& r) { renamed = r; });
    // Both requests are started before the world runs, so both go out with id-1 and both are
    // refused.
    database.SetRawJsonValue("/users/u1", "{}");
    // The write has no callback here, so its end is seen by counting requests: the refused one and
    // its repeat make 2.
    ASSERT_TRUE(world.RunUntil([&] { return renamed.has_value() && http.Count("/db/v1/set") == 2; }));
    EXPECT_TRUE(renamed->ok()) << renamed->error.ToString();
    EXPECT_EQ(BearersOf("/changeDisplayName"), (std::vector<std::string>{"Bearer id-1", "Bearer id-2"}));
    EXPECT_EQ(BearersOf("/db/v1/set"), (std::vector<std::string>{"Bearer id-1", "Bearer id-2"}));
    EXPECT_EQ(http.Count("/refresh"), 1u);  // one renewal serves both
    EXPECT_TRUE(identity.SignedInUser());   // refused as run out is not signed out
}

}  // namespace
