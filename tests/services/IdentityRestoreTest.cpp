// The identity provider's restore of the last run's session: an unreachable server keeps the
// stored session and asks again, a refusal forgets it, and either end is announced.
#include <gtest/gtest.h>

#include "engine/core/SecureStore.h"
#include "services/identity/HttpIdentityProvider.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

namespace {

// The refresh token differs from the "refresh-1" a test stores first, so the store shows whether
// the new one was saved.
constexpr const char* kSession =
    R"({"idToken":"id-2","refreshToken":"refresh-2","expiresIn":3600,"user":{"uid":"u1","anonymous":true}})";

class IdentityRestore : public ::testing::Test {
  protected:
    test::World world;
    test::FakeHttpTransport http;
    services::HttpIdentityProvider provider{"http://server", &http};
    int changes = 0;
    // Declared last, so the connection ends before the counter and the provider it refers to are
    // destroyed.
    engine::ScopedConnection counting = provider.SignedInUserChanged.Connect([this] { ++changes; });
};

TEST_F(IdentityRestore, AnUnreachableServerIsAskedAgainWithTheStoredSession) {
    ASSERT_TRUE(engine::SecureStore::Set(services::HttpIdentityProvider::kRefreshKey, "refresh-1"));
    // A refused connection and a 503 both count as an unreachable server, so the third request is
    // the one that succeeds.
    http.RespondOnce("/refresh", test::FakeHttpTransport::Refused());
    http.RespondOnce("/refresh", test::FakeHttpTransport::Status(503));
    http.Respond("/refresh", test::FakeHttpTransport::Ok(kSession));
    std::optional<bool> restored;
    provider.Restore([&](bool ok) { restored = ok; });
    EXPECT_TRUE(provider.Restoring());
    ASSERT_TRUE(world.RunUntil([&] { return restored.has_value(); }, 30));
    EXPECT_TRUE(*restored);
    EXPECT_FALSE(provider.Restoring());
    EXPECT_EQ(http.Count("/refresh"), 3u);
    // The failed attempts must not use up or replace the stored token: each request carries the
    // same one.
    for (const auto& sent : http.sent()) EXPECT_NE(sent.request.body.find("refresh-1"), std::string::npos);
    ASSERT_TRUE(provider.SignedInUser());
    EXPECT_EQ(provider.SignedInUser()->userId, "u1");
    // Only the final outcome is announced, not the two failed attempts.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine::SecureStore::Get(services::HttpIdentityProvider::kRefreshKey), "refresh-2");
}

TEST_F(IdentityRestore, ARefusedSessionIsForgottenAndNobodyIsAnnounced) {
    ASSERT_TRUE(engine::SecureStore::Set(services::HttpIdentityProvider::kRefreshKey, "revoked"));
    http.Respond("/refresh", test::FakeHttpTransport::Status(401, "Unauthorized"));
    std::optional<bool> restored;
    provider.Restore([&](bool ok) { restored = ok; });
    ASSERT_TRUE(world.RunUntil([&] { return restored.has_value(); }));
    EXPECT_FALSE(*restored);
    EXPECT_FALSE(provider.Restoring());
    EXPECT_FALSE(provider.SignedInUser());
    // The end of the restore is announced even though nobody is signed in.
    EXPECT_EQ(changes, 1);
    // A 401 is final and is not asked again.
    EXPECT_EQ(http.Count("/refresh"), 1u);
    // A missing key and an empty value both count as forgotten.
    EXPECT_FALSE(engine::SecureStore::Get(services::HttpIdentityProvider::kRefreshKey).value_or("").size());
}

}  // namespace
