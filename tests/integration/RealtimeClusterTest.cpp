// The identity provider and the realtime database over two trivia-server processes on one
// PostgreSQL database and one Redis, each a real process: changes reach the other process's
// watchers, concurrent writes on both lose nothing, a restarted Redis loses no change, a session
// ended on one ends its streams on the other, and the slowing of failed sign-ins holds on every
// process.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/ChangeStream.h"
#include "support/PostgresCluster.h"
#include "support/RedisProcess.h"
#include "support/ServerCluster.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct Reply {
    int status = 0;
    json body;
    std::string retryAfter;
};

class RealtimeClusterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::PostgresCluster::Shared() || !(redis_ = test::RedisProcess::Start()))
            GTEST_SKIP() << "PostgreSQL or Redis is not installed";
        test::ServerClusterOptions options;
        options.serverBinary = TRIVIA_SERVER_BIN;
        options.db = test::PostgresCluster::Shared()->NewDatabase();
        options.redis = redis_->url();
        options.processes = 2;
        options.threads = 8;
        options.balancer = false;
        cluster_ = std::make_unique<test::ServerCluster>(options);
    }
    Reply Post(int process, const std::string& path, const json& body, const std::string& idToken = "") {
        httplib::Client client("127.0.0.1", cluster_->port(process));
        client.set_read_timeout(10);
        httplib::Headers headers;
        if (!idToken.empty()) headers.emplace("Authorization", "Bearer " + idToken);
        auto r = client.Post(path.c_str(), headers, body.dump(), "application/json");
        if (!r) return {};
        return {r->status, json::parse(r->body, nullptr, false), r->get_header_value("Retry-After")};
    }
    // A guest signed in on process 0: its uid and ID token.
    std::pair<std::string, std::string> Guest() {
        auto r = Post(0, "/identity/v1/signInAnonymously", json::object());
        return {r.body["user"]["uid"], r.body["idToken"]};
    }
    int Set(int process, const std::string& path, const json& value, const std::string& token) {
        return Post(process, "/db/v1/set", {{"path", path}, {"value", value}}, token).status;
    }

    std::unique_ptr<test::RedisProcess> redis_;
    std::unique_ptr<test::ServerCluster> cluster_;
};

TEST_F(RealtimeClusterTest, WritesOnEitherProcessReachTheOthersWatchersAndLoseNothing) {
    auto [uid, token] = Guest();
    const std::string root = "/users/" + uid;
    test::ChangeStream onB(cluster_->port(1), root, token);
    EXPECT_EQ(onB.Next()["exists"], false);

    const auto written = std::chrono::steady_clock::now();
    ASSERT_EQ(Set(0, root, {{"nivel", 1}}, token), 200);
    EXPECT_EQ(onB.Next(1s)["value"], json({{"nivel", 1}}));
    EXPECT_LT(std::chrono::steady_clock::now() - written, 1s);

    // Both processes write members of the same document at once: every member stays.
    constexpr int kWrites = 20;
    std::vector<std::thread> writers;
    for (int process = 0; process < 2; ++process) {
        writers.emplace_back([&, process] {
            for (int i = process; i < kWrites; i += 2)
                EXPECT_EQ(Set(process, root + "/k" + std::to_string(i), i, token), 200);
        });
    }
    for (auto& w : writers) w.join();
    httplib::Client reader("127.0.0.1", cluster_->port(1));
    auto read = reader.Get(("/db/v1/value?path=" + root).c_str(), {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(read);
    const json stored = json::parse(read->body);
    EXPECT_EQ(stored["version"], kWrites + 1);
    EXPECT_EQ(stored["value"].size(), static_cast<size_t>(kWrites + 1));
    // The watcher ends on the stored value, whatever order the notices came in.
    json last;
    for (json next; !(next = onB.Next(1s)).is_null();) last = next;
    EXPECT_EQ(last["value"], stored["value"]);

    // Deleting the user on process 0 ends the stream on process 1.
    ASSERT_EQ(Post(0, "/identity/v1/delete", json::object(), token).status, 200);
    EXPECT_TRUE(onB.Ended(3s));
}

TEST_F(RealtimeClusterTest, AChangeMadeWhileRedisRestartsReachesTheWatcherOnceItIsBack) {
    auto [uid, token] = Guest();
    const std::string root = "/users/" + uid;
    test::ChangeStream onB(cluster_->port(1), root, token);
    EXPECT_EQ(onB.Next()["exists"], false);

    redis_->Kill();
    ASSERT_EQ(Set(0, root, {{"hecho", "sin Redis"}}, token), 200);  // stored, though not published
    redis_->Launch();
    EXPECT_EQ(onB.Next(10s)["value"]["hecho"], "sin Redis");

    ASSERT_EQ(Set(0, root, {{"hecho", "con Redis"}}, token), 200);
    EXPECT_EQ(onB.Next(2s)["value"]["hecho"], "con Redis");
}

TEST_F(RealtimeClusterTest, ASignOutOnOneProcessEndsItsStreamOnTheOther) {
    auto [uid, token] = Guest();
    test::ChangeStream onB(cluster_->port(1), "/users/" + uid, token);
    EXPECT_EQ(onB.Next()["exists"], false);
    ASSERT_EQ(Post(0, "/identity/v1/signOut", json::object(), token).status, 200);
    EXPECT_EQ(onB.Next(3s)["code"], "Unauthorized");
    EXPECT_EQ(onB.type(), "revoked");
    EXPECT_TRUE(onB.Ended(3s));
}

TEST_F(RealtimeClusterTest, FailedSignInsOnOneProcessSlowTheOthers) {
    ASSERT_EQ(Post(0, "/identity/v1/signUp", {{"email", "compartido@example.com"}, {"password", "secreto1"}})
                  .status,
              200);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Post(i % 2, "/identity/v1/signInWithPassword",
                       {{"email", "compartido@example.com"}, {"password", "mal"}})
                      .status,
                  401);
    }
    for (int process = 0; process < 2; ++process) {
        auto blocked = Post(process, "/identity/v1/signInWithPassword",
                            {{"email", "compartido@example.com"}, {"password", "secreto1"}});
        EXPECT_EQ(blocked.status, 429) << process;
        EXPECT_EQ(blocked.retryAfter, "1") << process;
    }
}

}  // namespace
