/*
 * Drives the game's HTTP API from outside, with a fresh TestServer in each test, and checks status
 * codes, error codes and what is stored afterwards. Refusals are kept in tables of raw requests,
 * followed by a comparison of state from before and after. Sign-in tests get their platform
 * credentials from the server's own simulator, reached through the context, and expiry is tested
 * by shifting that context's clock rather than by waiting. Most tests sign in first and pass the
 * session token to later calls.
 */
#include <gtest/gtest.h>

#include <thread>
#include "support/TestServer.h"

#include "server/core/Sessions.h"
#include "server/simulator/SignInSimulator.h"

namespace {

using nlohmann::json;

// What one player's state looks like over the API, to show that a refused call changed nothing.
json Snapshot(test::TestServer& s, const std::string& token) {
    // The braces build a two-element JSON array, account info first and internal data second, so a
    // single comparison covers both.
    return {s.Post("/game/FetchAccountInfo", json::object(), token).body,
            s.Post("/game/CallServerFunction", {{"functionName", "GetUserInternalData"}}, token)
                .body["functionResult"]};
}

// One row of a refusal table. The body is sent through PostRaw, because a json value could not
// hold broken text such as the unclosed object in the first row below.
struct BadCase {
    const char* path;
    std::string body;  // raw text
    int status;
    const char* code;
};

TEST(GameServiceHttp, BadInputIsRefusedWithItsStatusAndChangesNothing) {
    test::TestServer s(1);
    const std::string token = s.SignIn("bad-input");
    // Gives the player a stored name first, so that a refused SetDisplayName has something it
    // could wrongly replace.
    ASSERT_EQ(s.Post("/game/SetDisplayName", {{"displayName", "Ana"}}, token).status, 200);
    const json before = Snapshot(s, token);
    // One character more than the 25 a display name may have.
    const std::string longName(26, 'a');
    // The code is checked along with the status because several refusals share one: an unknown
    // function and an unknown route both answer 404. The body with 1 << 20 letters passes 1 MiB
    // once its JSON wrapping is added, and must be stopped by size before its name is judged. The
    // last row is well-formed JSON nested 100,000 arrays deep, which must come back as an ordinary
    // 400 instead of exhausting the stack.
    const std::vector<BadCase> cases = {
        {"/game/SetDisplayName", "{\"displayName\": ", 400, "InvalidJson"},
        {"/game/SetDisplayName", "[1, 2]", 400, "InvalidArgument"},
        {"/game/SetDisplayName", "{}", 400, "InvalidArgument"},
        {"/game/SetDisplayName", R"({"displayName": 7})", 400, "InvalidArgument"},
        {"/game/SetDisplayName", R"({"displayName": "   "})", 400, "InvalidArgument"},
        {"/game/SetDisplayName", "{\"displayName\": \"" + longName + "\"}", 400, "InvalidArgument"},
        {"/game/SetDisplayName", R"({"displayName": "An\u0007a"})", 400, "InvalidArgument"},
        {"/game/SetDisplayName", "{\"displayName\": \"" + std::string(1 << 20, 'x') + "\"}", 413,
         "PayloadTooLarge"},
        {"/game/SetAvatarUrl", R"({"avatarUrl": "https://x.example/a.png"})", 400, "InvalidArgument"},
        {"/game/SetAvatarUrl", R"({"avatarUrl": ["icono"]})", 400, "InvalidArgument"},
        {"/game/WritePlayerData", R"({"data": {"email": 5}})", 400, "InvalidArgument"},
        {"/game/WritePlayerData", R"({"data": "email"})", 400, "InvalidArgument"},
        {"/game/WritePlayerData", R"({"data": {}})", 400, "InvalidArgument"},
        {"/game/CallServerFunction", R"({"functionName": "NoSuchThing"})", 404, "UnknownFunction"},
        {"/game/CallServerFunction", R"({"functionName": 3})", 400, "InvalidArgument"},
        {"/game/CallServerFunction",
         R"({"functionName": "GetUserInternalData", "functionParameter": {"a": 1}})", 400, "InvalidArgument"},
        {"/game/CallServerFunction", R"({"functionName": "UpdateInternalData", "functionParameter": [1]})",
         400, "InvalidArgument"},
        {"/game/CallServerFunction", R"({"functionName": "UpdateInternalData"})", 400, "InvalidArgument"},
        {"/game/CallServerFunction",
         R"({"functionName": "UpdateInternalData", "functionParameter": {"idKey": "CanReset", "idValue": "1"}})",
         400, "InvalidArgument"},
        {"/game/CallServerFunction",
         R"({"functionName": "UpdateInternalData", "functionParameter": {"idKey": "12CDx", "idValue": "1"}})",
         400, "InvalidArgument"},
        {"/game/CallServerFunction",
         R"({"functionName": "UpdateInternalData", "functionParameter": {"idKey": "Terms", "idValue": true}})",
         400, "InvalidArgument"},
        {"/game/CallServerFunction",
         R"({"functionName": "UpdateInternalData", "functionParameter": {"idKey": "Terms"}})", 400,
         "InvalidArgument"},
        {"/game/LinkAndroidDevice", R"({"deviceId": ""})", 400, "InvalidArgument"},
        {"/game/LinkPlayGamesAccount", R"({"serverAuthCode": "4/forged"})", 401, "InvalidCredential"},
        {"/game/LinkAppleAccount", R"({"identityToken": "e30.e30"})", 401, "InvalidCredential"},
        {"/game/RegisterPushToken", R"({"token": ""})", 400, "InvalidArgument"},
        {"/game/NoSuchCall", "{}", 404, "NotFound"},
        {"/game/CallServerFunction",
         R"({"functionName": "UpdateInternalData", "functionParameter": {"deep": )" +
             std::string(100000, '[') + std::string(100000, ']') + "}}",
         400, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        // The token is valid for every row, so no refusal here can come from the session check.
        const auto r = s.PostRaw(c.path, c.body, token);
        // Only the start of the body is printed, since one row is over a megabyte long.
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 120);
        EXPECT_EQ(r.code(), c.code) << c.path << " " << c.body.substr(0, 120);
    }
    // Compared once after all the rows: a difference proves that some refused call wrote
    // something, but not which one.
    EXPECT_EQ(Snapshot(s, token), before);
}

TEST(GameServiceHttp, EveryPlayerCallNeedsAValidSession) {
    test::TestServer s(1);
    const std::string valid = s.SignIn("session");
    std::string forged = valid;
    // Changes one character and keeps the length, so the forged token differs from a real one only
    // in value. The choice between 'a' and 'b' guarantees a change whatever the first character
    // was.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    const std::vector<std::string> tokens = {"", "not-a-token", forged, std::string(64, 'Z')};
    for (const char* path : {"/game/FetchAccountInfo", "/game/FetchPlayerProfile", "/game/FetchTitleData",
                             "/game/SetDisplayName", "/game/FetchServerTime", "/game/CallServerFunction",
                             "/game/LinkAndroidDevice", "/game/WritePlayerData", "/game/RegisterPushToken"}) {
        for (const auto& token : tokens) {
            // The body is empty on purpose. SetDisplayName answers 400 to an empty object when the
            // session is good, so the 401 expected here also shows that the session is checked
            // before the arguments.
            const auto r = s.Post(path, json::object(), token);
            EXPECT_EQ(r.status, 401) << path << " [" << token << "]";
            EXPECT_EQ(r.code(), "Unauthorized") << path;
        }
    }
    // The read routes' check may answer from memory: one held just before must not outlive the session.
    ASSERT_EQ(s.Post("/game/FetchTitleData", json::object(), valid).status, 200);
    // One second past the session lifetime. The successful call just above must come first, or
    // there would be no remembered check to expire.
    s.context().ShiftClock(server::Sessions::kLifetimeMs + 1000);
    for (const char* path : {"/game/FetchAccountInfo", "/game/FetchTitleData", "/game/FetchServerTime"})
        EXPECT_EQ(s.Post(path, json::object(), valid).status, 401) << path;
}

TEST(GameServiceHttp, SignInCreatesOnlyWhenAskedAndFindsTheSameAccountAgain) {
    test::TestServer s(1);
    for (const char* path :
         {"/game/SignInWithCustomId", "/game/SignInWithAndroidDevice", "/game/SignInWithIosDevice"}) {
        // Compared as a std::string, because == on two const char* values would compare addresses
        // and not text.
        const std::string member = std::string(path) == "/game/SignInWithCustomId" ? "customId" : "deviceId";
        // The same "device-1" is used on all three routes. By the second pass it already exists as
        // a custom id, yet the Android route must still answer 404, so an id is only known to the
        // kind of sign-in that created it.
        const auto missing = s.Post(path, {{member, "device-1"}});
        EXPECT_EQ(missing.status, 404) << path;
        EXPECT_EQ(missing.code(), "AccountNotFound");
        const auto created = s.Post(path, {{member, "device-1"}, {"createAccount", true}});
        ASSERT_EQ(created.status, 200) << path;
        EXPECT_TRUE(created.body["newlyCreated"].get<bool>());
        // Leaves out createAccount, so success can only mean that the existing account was found.
        const auto again = s.Post(path, {{member, "device-1"}});
        EXPECT_FALSE(again.body["newlyCreated"].get<bool>());
        EXPECT_EQ(again.body["playerId"], created.body["playerId"]);
        // Each sign-in opens a session of its own, even for the same player.
        EXPECT_NE(again.body["sessionToken"], created.body["sessionToken"]);
    }
}

TEST(GameServiceHttp, ADeviceLinkedToAnotherAccountCannotBeLinkedAgain) {
    test::TestServer s(1);
    const auto owner =
        s.Post("/game/SignInWithAndroidDevice", {{"deviceId", "phone"}, {"createAccount", true}});
    const std::string other = s.SignIn("someone-else");
    // The device already signs its owner in, so another player's link must fail with 409 and leave
    // the owner's link in place, which the last check confirms.
    const auto r = s.Post("/game/LinkAndroidDevice", {{"deviceId", "phone"}}, other);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.code(), "LinkedToOtherAccount");
    // Linking a device to the account that already has it succeeds, so a client may repeat the
    // call.
    EXPECT_EQ(s.Post("/game/LinkAndroidDevice", {{"deviceId", "phone"}}, owner.body["sessionToken"]).status,
              200);
    EXPECT_EQ(s.Post("/game/SignInWithAndroidDevice", {{"deviceId", "phone"}}).body["playerId"],
              owner.body["playerId"]);
}

TEST(GameServiceHttp, ForcedLinksMovePlatformIdentitiesBetweenAccounts) {
    test::TestServer s(1);
    auto& simulator = s.context().simulator();
    struct Platform {
        const char* signIn;
        const char* link;
        const char* member;
        // A function and not a fixed string, because an auth code is refused on its second use and
        // each request below needs a new one. Every call names the same platform identity.
        std::function<std::string()> credential;
    };
    const std::vector<Platform> platforms = {
        {"/game/SignInWithPlayGames", "/game/LinkPlayGamesAccount", "serverAuthCode",
         [&] {
             return simulator.IssueServerAuthCode({"gs-account", "Ana"});
         }},
        {"/game/SignInWithAppleToken", "/game/LinkAppleAccount", "identityToken",
         [&] { return simulator.IssueAppleToken("apple-user", "nonce", "").identityToken; }},
    };
    for (const auto& p : platforms) {
        // The first account takes the platform identity, and the second is made through a custom
        // id and starts without it.
        const auto first = s.Post(p.signIn, {{p.member, p.credential()}, {"createAccount", true}});
        ASSERT_EQ(first.status, 200) << p.signIn;
        const auto second = s.Post("/game/SignInWithCustomId",
                                   {{"customId", std::string("new-") + p.member}, {"createAccount", true}});
        const std::string token = second.body["sessionToken"];
        // Without forceLink the identity stays with the first account. The next call differs only
        // in that flag and a fresh credential, and must succeed.
        const auto refused = s.Post(p.link, {{p.member, p.credential()}}, token);
        EXPECT_EQ(refused.code(), "LinkedToOtherAccount") << p.link;
        EXPECT_EQ(s.Post(p.link, {{p.member, p.credential()}, {"forceLink", true}}, token).status, 200)
            << p.link;
        // Signing in with the platform must now open the second account, which shows that the link
        // was moved and not merely added.
        const auto now = s.Post(p.signIn, {{p.member, p.credential()}});
        EXPECT_EQ(now.body["playerId"], second.body["playerId"]) << p.signIn;
    }
}

TEST(GameServiceHttp, TheSimulatorServesOnlyWhenAskedFor) {
    const nlohmann::json account = {{"accountId", "player-1"}};
    // The simulator hands out working credentials to whoever asks, so it has to be off unless the
    // options turn it on.
    EXPECT_EQ(server::TriviaServerOptions{}.simulator, false);
    test::TestServer off(1, false);
    EXPECT_EQ(off.Post("/simulator/game-services/server-auth-code", account).status, 404);
    EXPECT_EQ(off.Post("/simulator/apple/authorize", {{"user", "u"}}).status, 404);
    test::TestServer on(1, true);
    // The same request that got 404 above succeeds here, so that 404 came from the switch and not
    // from the body.
    EXPECT_EQ(on.Post("/simulator/game-services/server-auth-code", account).status, 200);
}

TEST(GameServiceHttp, SimulatorCredentialsAreGoodOnceAndNotWhenTamperedOrOld) {
    test::TestServer s(1);
    auto& simulator = s.context().simulator();
    const std::string code = simulator.IssueServerAuthCode({"gs", ""});
    const auto signIn =
        s.Post("/game/SignInWithPlayGames", {{"serverAuthCode", code}, {"createAccount", true}});
    EXPECT_EQ(signIn.status, 200);
    EXPECT_TRUE(signIn.body.contains("profile"));
    // The account exists by now, so the 401 can only be about the spent code.
    EXPECT_EQ(s.Post("/game/SignInWithPlayGames", {{"serverAuthCode", code}}).status, 401);

    std::string token = simulator.IssueAppleToken("u", "n", "").identityToken;
    std::string tampered = token;
    // Swaps one character for another that is certain to differ, so the token no longer matches
    // what was issued.
    tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(
        s.Post("/game/SignInWithAppleToken", {{"identityToken", tampered}, {"createAccount", true}}).status,
        401);
    // The untouched token has not been sent yet; only its altered copy was. Its refusal after this
    // shift is therefore due to age and not to reuse.
    s.context().ShiftClock(server::SignInSimulator::kTokenLifetimeMs + 1000);
    EXPECT_EQ(
        s.Post("/game/SignInWithAppleToken", {{"identityToken", token}, {"createAccount", true}}).status,
        401);
}

TEST(GameServiceHttp, InternalDataKeepsClientKeysAsText) {
    test::TestServer s(1);
    const std::string token = s.SignIn("internal");
    // A number is stored as its text, so 1 comes back as "1", while the refusal table above shows
    // that a boolean is not accepted. An empty value is allowed and must stay distinct from a
    // missing one, which is refused.
    const std::vector<std::pair<json, std::string>> writes = {
        {{{"idKey", "Terms"}, {"idValue", 1}}, "1"},
        {{{"idKey", "101"}, {"idValue", "5"}}, "5"},
        {{{"idKey", "101CD"}, {"idValue", "22/12/2026 10:00:00"}}, "22/12/2026 10:00:00"},
        {{{"idKey", "101CDButton"}, {"idValue", ""}}, ""},
    };
    for (const auto& [argument, stored] : writes) {
        const auto r =
            s.Post("/game/CallServerFunction",
                   {{"functionName", "UpdateInternalData"}, {"functionParameter", argument}}, token);
        EXPECT_EQ(r.status, 200) << argument.dump();
    }
    const auto data =
        s.Post("/game/CallServerFunction",
               {{"functionName", "GetUserInternalData"}, {"functionParameter", json::object()}}, token)
            .body["functionResult"];
    // Read back after all the writes, so this also shows that 101, 101CD and 101CDButton are
    // separate keys and none overwrites another.
    for (const auto& [argument, stored] : writes)
        EXPECT_EQ(data[argument["idKey"].get<std::string>()]["Value"], stored);
}

TEST(GameServiceHttp, MediaIsServedFromItsFoldersOnly) {
    test::TestServer s(1);
    // A plain client is used so that the test can set a Range header and look at raw bytes.
    httplib::Client client("127.0.0.1", s.server().port());
    const std::vector<std::pair<std::string, int>> cases = {
        {"/pictures/banner.svg", 200}, {"/videos/clip.mp4", 200},   {"/pictures/missing.svg", 404},
        {"/pictures/../test.db", 404}, {"/videos/../test.db", 404}, {"/videos/%2e%2e/test.db", 404},
        {"/pictures/banner.png", 404},  // no rendered pictures in this server
    };
    for (const auto& [path, status] : cases) {
        auto r = client.Get(path.c_str());
        ASSERT_TRUE(r) << path;
        // Only success or failure is compared. A 404 in the table stands for any answer but 200,
        // so a path with dots may be turned away with another status.
        EXPECT_EQ(r->status == 200, status == 200) << path << " answered " << r->status;
    }
    // Range ends are inclusive, so 0-5 asks for six bytes, and the answer must be 206 with exactly
    // "not re".
    auto video = client.Get("/videos/clip.mp4", {{"Range", "bytes=0-5"}});
    ASSERT_TRUE(video);
    EXPECT_EQ(video->status, 206);
    EXPECT_EQ(video->body, "not re");
}

TEST(GameServiceHttp, QuestionQueriesAreChecked) {
    test::TestServer s(12);
    // Both parameters are required and must be plain decimal numbers. Pages start at 1, signs and
    // exponents are refused, and 99999999999 does not fit in 32 bits, so it must be refused and
    // not wrapped.
    for (const char* bad : {"/public/questions", "/public/questions?limit=10", "/public/questions?page=1",
                            "/public/questions?limit=x&page=1", "/public/questions?limit=10&page=0",
                            "/public/questions?limit=-1&page=1", "/public/questions?limit=1e3&page=1",
                            "/public/questions?limit=10&page=99999999999"}) {
        const auto r = s.Get(bad);
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_EQ(r.code(), "InvalidArgument") << bad;
    }
    // With 12 questions and 10 to a page, page 1 holds ten, page 2 holds two and page 3 is past
    // the end. That is a valid query with an empty list, and total still reports 12.
    const auto past = s.Get("/public/questions?limit=10&page=3");
    EXPECT_EQ(past.status, 200);
    EXPECT_TRUE(past.body["questions"].empty());
    EXPECT_EQ(past.body["total"], 12);
}

}  // namespace

namespace {

int64_t PlayerCount(test::TestServer& s) {
    auto tx = s.context().store().Begin(server::TxMode::Read);
    // COUNT(*) without grouping yields one row even for an empty table, so the result can be
    // dereferenced directly.
    return tx->QueryOne("SELECT COUNT(*) FROM players")->Int(0);
}

TEST(GameServiceHttp, SignInsAndTheSimulatorRefuseBadInputAndCreateNoAccount) {
    test::TestServer s(1);
    // Most rows ask for createAccount, so a check that came too late would leave a player behind
    // for the count at the end to find. The custom id of 129 letters is refused for its length,
    // and the one with \n decodes to a real line break.
    const std::vector<BadCase> cases = {
        {"/game/SignInWithCustomId", "{}", 400, "InvalidArgument"},
        {"/game/SignInWithCustomId", R"({"customId": 5, "createAccount": true})", 400, "InvalidArgument"},
        {"/game/SignInWithCustomId", R"({"customId": "a", "createAccount": "yes"})", 400, "InvalidArgument"},
        {"/game/SignInWithCustomId",
         "{\"customId\": \"" + std::string(129, 'a') + "\", \"createAccount\": true}", 400,
         "InvalidArgument"},
        {"/game/SignInWithCustomId", R"({"customId": "a\nb", "createAccount": true})", 400,
         "InvalidArgument"},
        {"/game/SignInWithAndroidDevice", R"({"deviceId": null, "createAccount": true})", 400,
         "InvalidArgument"},
        {"/game/SignInWithIosDevice", R"({"deviceId": ["x"], "createAccount": true})", 400,
         "InvalidArgument"},
        {"/game/SignInWithPlayGames", R"({"createAccount": true})", 400, "InvalidArgument"},
        {"/game/SignInWithPlayGames", R"({"serverAuthCode": "4/never-issued", "createAccount": true})", 401,
         "InvalidCredential"},
        {"/game/SignInWithAppleToken", R"({"identityToken": 12, "createAccount": true})", 400,
         "InvalidArgument"},
        {"/game/SignInWithAppleToken", R"({"identityToken": "a.b", "createAccount": true})", 401,
         "InvalidCredential"},
        {"/simulator/game-services/server-auth-code", R"({"accountId": "no spaces"})", 400,
         "InvalidArgument"},
        {"/simulator/game-services/server-auth-code", "{}", 400, "InvalidArgument"},
        {"/simulator/apple/authorize", R"({"user": "../x"})", 400, "InvalidArgument"},
        {"/simulator/apple/authorize", R"({"nonce": 7})", 400, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        const auto r = s.PostRaw(c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 80);
        EXPECT_EQ(r.code(), c.code) << c.path << " " << c.body.substr(0, 80);
    }
    // Nobody signs in successfully in this test, so the table must still be empty.
    EXPECT_EQ(PlayerCount(s), 0);
}

TEST(GameServiceHttp, ConcurrentFirstSignInsOfOneIdentityMakeOneAccount) {
    test::TestServer s(1);
    // One slot per thread, sized before any thread starts. Each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", s.server().port());
            auto r = client.Post("/game/SignInWithCustomId", R"({"customId": "race", "createAccount": true})",
                                 "application/json");
            // A failed request leaves its slot empty.
            if (r && r->status == 200) ids[i] = nlohmann::json::parse(r->body)["playerId"];
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    // Needed beside the comparison above, which would also pass if every request had failed and
    // all the slots were empty.
    EXPECT_FALSE(ids[0].empty());
    EXPECT_EQ(PlayerCount(s), 1);
}

}  // namespace
