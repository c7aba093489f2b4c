// The realtime database over real HTTP: access rules, values at paths, refusals that store nothing,
// change streams, restarts and the deletion of a user.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "server/TriviaServer.h"
#include "server/http/HttpServer.h"
#include "support/ChangeStream.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;
using test::HttpResult;

using Watch = test::ChangeStream;

// A new server for each test, with the few requests that they all repeat. The token is a parameter
// everywhere, so a test can act as the owner, as another user or as nobody.
struct Database {
    test::TestServer server;

    // Each call signs in a new anonymous user and returns its uid and ID token; two calls give two
    // users who must not reach each other's data.
    std::pair<std::string, std::string> Guest() {
        auto r = server.Post("/identity/v1/signInAnonymously", nlohmann::json::object());
        return {r.body["user"]["uid"], r.body["idToken"]};
    }
    HttpResult Set(const std::string& path, const nlohmann::json& value, const std::string& token) {
        return server.PostBearer("/db/v1/set", {{"path", path}, {"value", value}}, token);
    }
    // The path goes into the query unescaped, so it may only hold characters that need no escaping
    // there.
    HttpResult Read(const std::string& path, const std::string& token) {
        return server.GetBearer("/db/v1/value?path=" + path, token);
    }
};

// Three kinds of refusal are kept apart: 401 for a token that is absent or unknown, 403 for a
// valid token of another user, and 400 for a path that no user could have, such as the bare root,
// another root or a key with a dot.
TEST(DatabaseHttp, OnlyTheUserReachesItsOwnPath) {
    Database f;
    auto [uid, token] = f.Guest();
    auto [otherUid, otherToken] = f.Guest();
    const std::string mine = "/users/" + uid;
    ASSERT_EQ(f.Set(mine, {{"nivel", 3}}, token).status, 200);

    EXPECT_EQ(f.Read(mine, "").status, 401);
    EXPECT_EQ(f.Read(mine, std::string(64, 'a')).status, 401);
    EXPECT_EQ(f.Read(mine, otherToken).status, 403);
    EXPECT_EQ(f.Set(mine, {{"nivel", 0}}, otherToken).status, 403);
    EXPECT_EQ(f.Set(mine + "/nivel", 0, "").status, 401);
    EXPECT_EQ(f.server.PostBearer("/db/v1/remove", {{"path", mine}}, otherToken).status, 403);
    EXPECT_EQ(f.Read("/users", token).status, 400);
    EXPECT_EQ(f.Read("/otros/" + uid, token).status, 400);
    EXPECT_EQ(f.Set("/users/" + uid + "/a.b", 1, token).status, 400);
    // A stream is refused in its response head with the same codes as a plain read, before any
    // event is sent.
    Watch stranger(f.server.server().port(), mine, otherToken);
    EXPECT_NE(stranger.Head().find(" 403 "), std::string::npos);
    Watch nobody(f.server.server().port(), mine, "");
    EXPECT_NE(nobody.Head().find(" 401 "), std::string::npos);

    // The owner still reads the first value, so none of the refused writes or the refused removal
    // took effect.
    EXPECT_EQ(f.Read(mine, token).body["value"], nlohmann::json({{"nivel", 3}}));
    (void)otherUid;
}

TEST(DatabaseHttp, ValuesAtPathsAndRefusalsThatStoreNothing) {
    Database f;
    auto [uid, token] = f.Guest();
    const std::string root = "/users/" + uid;
    auto none = f.Read(root, token);
    EXPECT_EQ(none.body["exists"], false);

    ASSERT_EQ(f.Set(root, nlohmann::json::object(), token).status, 200);
    EXPECT_EQ(f.Read(root, token).body["exists"], true);  // "{}" is a save, not its absence
    // Writing at a deep path creates the objects above it: the empty root becomes an object
    // holding "ajustes", which holds "volumen".
    ASSERT_EQ(f.Set(root + "/ajustes/volumen", 0.5, token).status, 200);
    EXPECT_EQ(f.Read(root, token).body["value"], nlohmann::json({{"ajustes", {{"volumen", 0.5}}}}));
    // A slash at the end of the path makes no difference.
    EXPECT_EQ(f.Read(root + "/ajustes/volumen/", token).body["value"], 0.5);

    // Forty arrays inside one another: valid JSON, but nested deeper than the server takes.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    auto nested = f.server.PostRaw("/db/v1/set", R"({"path":")" + root + R"(","value":)" + deep + "}");
    EXPECT_EQ(nested.status, 400);
    EXPECT_EQ(f.server.PostBearer("/db/v1/set", {{"path", 7}, {"value", 1}}, token).status, 400);
    EXPECT_EQ(f.server.PostBearer("/db/v1/set", {{"path", root}}, token).status, 400);
    // 300 << 10 is 307200 characters, too large for one value, and that has its own status, 413.
    EXPECT_EQ(f.Set(root + "/grande", std::string(300 << 10, 'x'), token).status, 413);
    EXPECT_EQ(f.Read(root, token).body["value"], nlohmann::json({{"ajustes", {{"volumen", 0.5}}}}));

    // Removing the only child leaves the root as an empty object that still exists. Only removing
    // the root itself makes the save absent, as the last check shows.
    ASSERT_EQ(f.server.PostBearer("/db/v1/remove", {{"path", root + "/ajustes"}}, token).status, 200);
    EXPECT_EQ(f.Read(root, token).body["value"], nlohmann::json::object());
    ASSERT_EQ(f.server.PostBearer("/db/v1/remove", {{"path", root}}, token).status, 200);
    EXPECT_EQ(f.Read(root, token).body["exists"], false);
}

TEST(DatabaseHttp, StreamsSendTheValueThenEveryChangeAtTheirPath) {
    Database f;
    auto [uid, token] = f.Guest();
    const std::string root = "/users/" + uid;
    const int port = f.server.server().port();
    // A stream opens with the current state even when nothing is stored yet, so this first event
    // has to be read before the events of the writes below.
    Watch whole(port, root, token);
    EXPECT_NE(whole.Head().find(" 200 "), std::string::npos);
    EXPECT_EQ(whole.Next()["exists"], false);

    ASSERT_EQ(f.Set(root, {{"monedas", 10}}, token).status, 200);
    auto first = whole.Next();
    EXPECT_EQ(first["exists"], true);
    EXPECT_EQ(first["value"], nlohmann::json({{"monedas", 10}}));

    // Opened on a child of the watched root, to show that each stream gets the value at its own
    // path and only when that value changes.
    Watch coins(port, root + "/monedas", token);
    EXPECT_EQ(coins.Next()["value"], 10);
    ASSERT_EQ(f.Set(root + "/nombre", "Ana", token).status, 200);
    EXPECT_EQ(whole.Next()["value"], nlohmann::json({{"monedas", 10}, {"nombre", "Ana"}}));
    // Null means that no event came in 300 ms. The other stream has already received this write,
    // so it had been sent out by then.
    EXPECT_TRUE(coins.Next(300ms).is_null());  // its value did not change
    ASSERT_EQ(f.Set(root + "/monedas", 11, token).status, 200);
    EXPECT_EQ(coins.Next()["value"], 11);
    EXPECT_EQ(whole.Next()["value"]["monedas"], 11);

    ASSERT_EQ(f.server.PostBearer("/db/v1/remove", {{"path", root}}, token).status, 200);
    // Removing the root also removes what lies below it, so the stream on the child is told as
    // well.
    EXPECT_EQ(whole.Next()["exists"], false);
    EXPECT_EQ(coins.Next()["exists"], false);
    // Written again after its removal: its versions go on, so the watchers take the new value.
    ASSERT_EQ(f.Set(root, {{"monedas", 1}}, token).status, 200);
    EXPECT_EQ(coins.Next()["value"], 1);
    // Five changes to this document: the first set, "nombre", "monedas", the removal and the new
    // set. The removal counts as a version, and the numbering does not start again after it.
    EXPECT_EQ(f.Read(root, token).body["version"], 5);
}

TEST(DatabaseHttp, AStreamEndsWhenItsIdTokenExpiresAndReopensWithAFreshOne) {
    Database f;
    auto guest = f.server.Post("/identity/v1/signInAnonymously", nlohmann::json::object()).body;
    const std::string uid = guest["user"]["uid"], token = guest["idToken"];
    const std::string root = "/users/" + uid;
    ASSERT_EQ(f.Set(root, {{"n", 1}}, token).status, 200);
    Watch watch(f.server.server().port(), root, token);
    EXPECT_EQ(watch.Next()["value"]["n"], 1);
    // Moves the server's clock and not the real one: 59 minutes here and 1 more below reach the 60
    // minutes at which the token ends.
    f.server.context().ShiftClock(59 * 60 * 1000);
    EXPECT_TRUE(watch.Next(1500ms).is_null());  // still good a minute before its end

    f.server.context().ShiftClock(60 * 1000);
    // The stream says why it stops before it closes, so a client can tell an expired token from a
    // lost connection and knows to refresh.
    const auto expired = watch.Next(3s);
    EXPECT_EQ(watch.type(), "expired");
    EXPECT_EQ(expired["code"], "TokenExpired");
    EXPECT_TRUE(watch.Ended(3s));
    // The first 12 characters are the protocol and the status. The expired token cannot open a new
    // stream either.
    EXPECT_EQ(Watch(f.server.server().port(), root, token).Head().substr(0, 12), "HTTP/1.1 401");

    // The refresh token outlives the ID token, and the new ID token opens the same path for the
    // same user.
    auto fresh = f.server.Post("/identity/v1/refresh", {{"refreshToken", guest["refreshToken"]}}).body;
    Watch again(f.server.server().port(), root, fresh["idToken"]);
    EXPECT_EQ(again.Next()["value"]["n"], 1);
}

TEST(DatabaseHttp, AStreamEndsWhenItsSessionEndsAndTheUsersOtherSessionsStay) {
    Database f;
    const nlohmann::json account{{"email", "dos@example.com"}, {"password", "secreto1"}};
    auto phone = f.server.Post("/identity/v1/signUp", account).body;
    // The same account signed in a second time: one user and one path, but two sessions with their
    // own tokens.
    auto tablet = f.server.Post("/identity/v1/signInWithPassword", account).body;
    const std::string root = "/users/" + phone["user"]["uid"].get<std::string>();
    const int port = f.server.server().port();
    Watch onPhone(port, root, phone["idToken"]), onTablet(port, root, tablet["idToken"]);
    // Takes the opening event off both streams, so that the next one on the phone's stream is the
    // end of its session.
    EXPECT_EQ(onPhone.Next()["exists"], false);
    EXPECT_EQ(onTablet.Next()["exists"], false);

    ASSERT_EQ(
        f.server
            .PostBearer("/identity/v1/signOut", {{"refreshToken", phone["refreshToken"]}}, phone["idToken"])
            .status,
        200);
    EXPECT_EQ(onPhone.Next()["code"], "Unauthorized");
    EXPECT_EQ(onPhone.type(), "revoked");
    EXPECT_TRUE(onPhone.Ended(3s));
    // The tablet's session can still write, and its open stream still delivers the change.
    ASSERT_EQ(f.Set(root, {{"n", 1}}, tablet["idToken"]).status, 200);
    EXPECT_EQ(onTablet.Next()["value"]["n"], 1);
}

TEST(DatabaseHttp, DeletingTheUserRemovesItsSaveAndEndsItsStreams) {
    Database f;
    auto [uid, token] = f.Guest();
    const std::string root = "/users/" + uid;
    // An empty object is enough for the save to exist, so the later change to absent can be seen
    // on the stream.
    ASSERT_EQ(f.Set(root, nlohmann::json::object(), token).status, 200);
    Watch watch(f.server.server().port(), root, token);
    EXPECT_EQ(watch.Next()["exists"], true);
    ASSERT_EQ(f.server.PostBearer("/identity/v1/delete", nlohmann::json::object(), token).status, 200);
    // The watcher first learns that the value is gone, and only then does the stream end.
    EXPECT_EQ(watch.Next()["exists"], false);
    EXPECT_TRUE(watch.Ended(5s));

    // Looks in the table itself, since the user's token is no use for reading after the deletion.
    auto tx = f.server.context().store().Begin(server::TxMode::Read);
    EXPECT_FALSE(tx->QueryOne("SELECT 1 FROM database_documents WHERE uid = ?", {uid}).has_value());
}

TEST(DatabaseHttp, ValuesAndTokensOutliveARestartAndStreamsResume) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/trivia-database-test-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    server::TriviaServerOptions options;
    options.dbPath = (dir / "db.sqlite").string();
    options.assetsDir = "";
    options.picturesDir = "";
    options.threads = 2;
    options.quiet = true;
    // Held by pointer so that the server can be destroyed in the middle of the test and another
    // one started with the same options, and so on the same database file.
    auto first = std::make_unique<server::TriviaServer>(options);
    first->StartThread();
    httplib::Client a("127.0.0.1", first->port());
    auto guest =
        nlohmann::json::parse(a.Post("/identity/v1/signInAnonymously", "{}", "application/json")->body);
    const std::string uid = guest["user"]["uid"], token = guest["idToken"];
    const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
    const std::string root = "/users/" + uid;
    auto write = [&](httplib::Client& c, int n) {
        return c
            .Post("/db/v1/set", bearer, nlohmann::json{{"path", root}, {"value", {{"n", n}}}}.dump(),
                  "application/json")
            ->status;
    };
    ASSERT_EQ(write(a, 1), 200);
    Watch before(first->port(), root, token);
    EXPECT_EQ(before.Next()["value"]["n"], 1);
    // Destroying the server must also close the stream that is still open, and the next line
    // allows 5 seconds for it.
    first.reset();
    EXPECT_TRUE(before.Closed(5s));

    auto second = std::make_unique<server::TriviaServer>(options);
    second->StartThread();
    // The port is asked from the new server, as it need not be the old one. The token was issued
    // by the first server, so its session must have been read from the database.
    Watch after(second->port(), root, token);
    EXPECT_EQ(after.Next()["value"]["n"], 1);
    httplib::Client b("127.0.0.1", second->port());
    ASSERT_EQ(write(b, 2), 200);
    EXPECT_EQ(after.Next()["value"]["n"], 2);
    // The server goes before the directory, so the database file is no longer in use when it is
    // deleted.
    second.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
