// The client's identity provider and realtime database (over the libcurl transport) against the
// real server in process: two devices share one user and see each other's writes live, and a watch
// survives a restart of the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "server/TriviaServer.h"
#include "services/database/HttpRealtimeDatabase.h"
#include "services/identity/HttpIdentityProvider.h"
#include "support/TestServer.h"
#include "support/World.h"

namespace {

// Holds the answer of one asynchronous identity call, empty until the callback has run. Done()
// captures this, so a Result must stay where it is until the answer arrives. Nothing clears it: a
// second call needs a fresh Result, or Wait would return at once with the old answer.
struct Result {
    std::optional<services::IdentityResult> value;
    auto Done() {
        return [this](const services::IdentityResult& r) { value = r; };
    }
};

class CloudSaveClient : public ::testing::Test {
  protected:
    test::World world;

    // Pumps the world until the callback fires, up to 20 seconds. It returns void because gtest's
    // ASSERT macros need that, and the first assert keeps the second from reading an empty
    // optional.
    void Wait(Result& r) {
        ASSERT_TRUE(world.RunUntilReal([&] { return r.value.has_value(); }, 20.0));
        ASSERT_TRUE(r.value->ok()) << r.value->error.ToString();
    }
};

TEST_F(CloudSaveClient, AGuestLinksAnEmailAndASecondDeviceSharesItsLiveSave) {
    test::TestServer server;
    services::HttpIdentityProvider deviceA(server.baseUrl()), deviceB(server.baseUrl());
    // Connected before the first sign-in so that it counts: the guest sign-in makes 1, the refused
    // and the accepted link add nothing, and signing out makes 2.
    int changesA = 0;
    auto connection = deviceA.SignedInUserChanged.Connect([&] { ++changesA; });
    Result guest;
    deviceA.SignInAsGuest(guest.Done());
    Wait(guest);
    ASSERT_TRUE(deviceA.SignedInUser());
    EXPECT_TRUE(deviceA.SignedInUser()->anonymous);
    const std::string uid = deviceA.SignedInUser()->userId;

    Result taken;  // a link refused leaves the guest as it was
    Result other;
    // Device B takes the address first, which is what makes A's link below fail. B stays signed in
    // as this user until it signs in as ana.
    deviceB.CreateEmailAccount("ocupado@example.com", "secreto1", other.Done());
    Wait(other);
    deviceA.LinkCredential(services::EmailCredential{"ocupado@example.com", "secreto1"}, taken.Done());
    // Waits by hand, since Wait would assert ok() and this answer has to be a failure.
    ASSERT_TRUE(world.RunUntilReal([&] { return taken.value.has_value(); }, 20.0));
    EXPECT_EQ(taken.value->outcome, services::IdentityOutcome::Failed);
    EXPECT_NE(taken.value->error.message.find("EmailInUse"), std::string::npos);
    EXPECT_TRUE(deviceA.SignedInUser()->anonymous);

    Result linked;
    deviceA.LinkCredential(services::EmailCredential{"ana@example.com", "secreto1"}, linked.Done());
    Wait(linked);
    // The save lives under /users/ plus this id, so a link that changed the id would cut the
    // player off from their data.
    EXPECT_EQ(deviceA.SignedInUser()->userId, uid);
    EXPECT_FALSE(deviceA.SignedInUser()->anonymous);
    EXPECT_EQ(changesA, 1);  // the same user throughout

    Result signedIn;
    deviceB.SignInWithEmail("ana@example.com", "secreto1", signedIn.Done());
    Wait(signedIn);
    EXPECT_EQ(deviceB.SignedInUser()->userId, uid);

    services::HttpRealtimeDatabase dbA(server.baseUrl(), deviceA), dbB(server.baseUrl(), deviceB);
    const std::string path = "/users/" + uid;
    std::vector<services::DataSnapshot> seenByB;
    auto watch = dbB.Watch(path, [&](const services::DataSnapshot& s) { seenByB.push_back(s); });
    // A watch first reports the current state, here a path with no value. Waiting for it before A
    // writes makes sure that seenByB[1] is the write itself.
    ASSERT_TRUE(world.RunUntilReal([&] { return !seenByB.empty(); }, 10.0));
    EXPECT_FALSE(seenByB[0].exists);

    dbA.SetRawJsonValue(path, R"({"monedas":5})");
    ASSERT_TRUE(world.RunUntilReal([&] { return seenByB.size() >= 2; }, 1.0));  // live, within a second
    // Compared as parsed JSON, so spacing in the raw text does not matter.
    EXPECT_EQ(nlohmann::json::parse(seenByB[1].rawJson), nlohmann::json({{"monedas", 5}}));

    std::optional<services::DataSnapshot> read;
    // The error callback ignores its argument, so a failed read shows up as the wait below running
    // out.
    dbB.GetValue(
        path, [&](const services::DataSnapshot& s) { read = s; }, [](const services::Error&) {});
    ASSERT_TRUE(world.RunUntilReal([&] { return read.has_value(); }, 10.0));
    EXPECT_TRUE(read->exists);

    // Another user's save is refused and nothing is written.
    std::optional<services::Error> refused;
    services::HttpIdentityProvider stranger(server.baseUrl());
    Result strangerIn;
    stranger.SignInAsGuest(strangerIn.Done());
    Wait(strangerIn);
    services::HttpRealtimeDatabase dbStranger(server.baseUrl(), stranger);
    // Here the success callback is the idle one: a read that was allowed would leave refused empty
    // and fail the wait.
    dbStranger.GetValue(
        path, [](const services::DataSnapshot&) {}, [&](const services::Error& e) { refused = e; });
    ASSERT_TRUE(world.RunUntilReal([&] { return refused.has_value(); }, 10.0));
    EXPECT_EQ(refused->httpStatus, 403);

    // The callback refers to seenByB, which is destroyed before dbB, so the watch ends here while
    // both exist.
    dbB.Unwatch(watch);
    deviceA.SignOutUser();
    EXPECT_FALSE(deviceA.SignedInUser());
    EXPECT_EQ(changesA, 2);
}

TEST_F(CloudSaveClient, AWatchResumesAfterTheServerRestartsAndMissesNoChange) {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/trivia-cloud-save-test-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    server::TriviaServerOptions options;
    options.dbPath = (dir / "db.sqlite").string();
    options.assetsDir = "";
    options.picturesDir = "";
    options.threads = 2;
    options.quiet = true;
    auto first = std::make_unique<server::TriviaServer>(options);
    first->StartThread();
    const std::string base = first->baseUrl();
    // Keeps the port the first server got, so that the base URL held by the device and the
    // database still works after the restart.
    options.port = first->port();

    services::HttpIdentityProvider device(base);
    Result guest;
    device.SignInAsGuest(guest.Done());
    Wait(guest);
    services::HttpRealtimeDatabase db(base, device);
    const std::string path = "/users/" + device.SignedInUser()->userId;
    std::vector<std::string> seen;
    (void)db.Watch(path, [&](const services::DataSnapshot& s) { seen.push_back(s.rawJson); });
    ASSERT_TRUE(world.RunUntilReal([&] { return seen.size() == 1; }, 10.0));

    std::string token;
    // The assert follows without pumping the world, so the callback must have run before
    // FreshIdToken returns.
    device.FreshIdToken([&](const std::string& t) { token = t; });
    ASSERT_FALSE(token.empty());
    // The first server must be gone before the second is built, because both use the same port and
    // database file.
    first.reset();
    auto second = std::make_unique<server::TriviaServer>(options);  // the same port and database
    second->StartThread();
    // Written by someone else as the server comes back, whether before or after the watch returns.
    httplib::Client writer("127.0.0.1", second->port());
    auto written =
        writer.Post("/db/v1/set", {{"Authorization", "Bearer " + token}},
                    nlohmann::json{{"path", path}, {"value", {{"n", 2}}}}.dump(), "application/json");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 200);
    // Looks at the last snapshot and not at their number, since a reopened watch may report the
    // old value before the new one.
    ASSERT_TRUE(world.RunUntilReal([&] { return !seen.empty() && seen.back() == R"({"n":2})"; }, 20.0));
    EXPECT_GE(db.streamsOpened(), 2);
    // The server goes before its folder, so the database file is no longer in use when it is
    // deleted.
    second.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
