// The identity provider over real HTTP on a real server: accounts, guests, Apple credentials,
// linking, tokens, re-authentication, reset mail and deletion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/crypto/Sha256.h"
#include "support/TestServer.h"

namespace {

using test::HttpResult;

constexpr int64_t kMinute = 60 * 1000;

struct Identity {
    test::TestServer server;

    HttpResult Call(const std::string& op, const nlohmann::json& body, const std::string& idToken = "") {
        // `{}` in a call reads as null; the routes take an object.
        return server.PostBearer("/identity/v1/" + op, body.is_null() ? nlohmann::json::object() : body,
                                 idToken);
    }
    HttpResult SignUp(const std::string& email, const std::string& password = "secreto1") {
        return Call("signUp", {{"email", email}, {"password", password}});
    }
    HttpResult SignIn(const std::string& email, const std::string& password) {
        return Call("signInWithPassword", {{"email", email}, {"password", password}});
    }
    HttpResult Lookup(const std::string& idToken) { return server.GetBearer("/identity/v1/lookup", idToken); }
    // An identity token from the sign-in simulator, its nonce the digest of `rawNonce` unless told.
    nlohmann::json AppleToken(const std::string& user, const std::string& rawNonce,
                              const std::string& nonce = "", const std::string& audience = "trivia") {
        auto r = server.Post("/simulator/apple/authorize",
                             {{"user", user},
                              {"nonce", nonce.empty() ? engine::Sha256::Hex(rawNonce) : nonce},
                              {"email", user + "@privaterelay.example"},
                              {"audience", audience}});
        return {{"providerId", "apple.com"},
                {"identityToken", r.body.value("identityToken", "")},
                {"rawNonce", rawNonce},
                {"authorizationCode", r.body.value("authorizationCode", "")}};
    }
    std::vector<std::filesystem::path> Outbox() {
        std::vector<std::filesystem::path> mails;
        const auto dir = server.dir() / "outbox";
        if (!std::filesystem::exists(dir)) return mails;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path().extension() == ".eml") mails.push_back(e.path());
        }
        return mails;
    }
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ResetToken(const std::filesystem::path& mail) {
    std::smatch m;
    const std::string body = ReadAll(mail);
    if (!std::regex_search(body, m, std::regex("/identity/reset\\?token=([0-9a-f]{64})"))) return "";
    return m[1];
}

TEST(IdentityHttp, EmailAccountsSignInAndRefuseAlike) {
    Identity f;
    auto created = f.SignUp("  Ana@Example.COM ");
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string uid = created.body["user"]["uid"];
    EXPECT_EQ(created.body["user"]["email"], "ana@example.com");
    EXPECT_EQ(created.body["user"]["anonymous"], false);
    EXPECT_EQ(f.SignUp("ana@example.com").code(), "EmailInUse");

    auto signedIn = f.SignIn("ANA@example.com", "secreto1");
    ASSERT_EQ(signedIn.status, 200);
    EXPECT_EQ(signedIn.body["user"]["uid"], uid);
    EXPECT_EQ(f.Lookup(signedIn.body["idToken"]).body["user"]["uid"], uid);

    // An unknown e-mail and a wrong password answer the very same.
    auto wrong = f.SignIn("ana@example.com", "otraclave");
    auto unknown = f.SignIn("nadie@example.com", "secreto1");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body, unknown.body);
}

TEST(IdentityHttp, BadInputIsRefusedAndStoresNothing) {
    Identity f;
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"email", "sin-arroba"}, {"password", "secreto1"}}, "InvalidEmail"},
        {{{"email", "a@b"}, {"password", "secreto1"}}, "InvalidEmail"},
        {{{"email", "a@b.com\r\nBcc: x@y.com"}, {"password", "secreto1"}}, "InvalidEmail"},
        {{{"email", "a@b.com"}, {"password", "corta"}}, "WeakPassword"},
        {{{"email", 5}, {"password", "secreto1"}}, "InvalidArgument"},
        {{{"email", "a@b.com"}}, "InvalidArgument"},
    };
    for (const auto& [body, code] : cases) {
        auto r = f.Call("signUp", body);
        EXPECT_EQ(r.status, 400) << body;
        EXPECT_EQ(r.code(), code) << body;
    }
    EXPECT_EQ(f.SignUp("a@b.com").status, 200);  // none of the above took the e-mail
}

TEST(IdentityHttp, GuestLinksEmailKeepingItsIdUnlessTheEmailIsTaken) {
    Identity f;
    ASSERT_EQ(f.SignUp("ocupado@example.com").status, 200);
    auto guest = f.Call("signInAnonymously", {});
    ASSERT_EQ(guest.status, 200);
    EXPECT_EQ(guest.body["user"]["anonymous"], true);
    const std::string uid = guest.body["user"]["uid"];
    const std::string token = guest.body["idToken"];

    auto taken = f.Call("link", {{"email", "ocupado@example.com"}, {"password", "secreto1"}}, token);
    EXPECT_EQ(taken.code(), "EmailInUse");
    EXPECT_EQ(f.Lookup(token).body["user"]["anonymous"], true);

    auto linked = f.Call("link", {{"email", "nuevo@example.com"}, {"password", "secreto1"}}, token);
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.body["user"]["uid"], uid);
    EXPECT_EQ(f.SignIn("nuevo@example.com", "secreto1").body["user"]["uid"], uid);
    EXPECT_EQ(f.Call("link", {{"email", "otro@example.com"}, {"password", "secreto1"}}, token).code(),
              "ProviderAlreadyLinked");
    EXPECT_EQ(f.Call("link", {{"email", "x@example.com"}, {"password", "secreto1"}}).status, 401);
}

TEST(IdentityHttp, AppleCredentialsAreCheckedAndLink) {
    Identity f;
    auto first = f.Call("signInWithApple", f.AppleToken("apple-1", "crudo-1"));
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string uid = first.body["user"]["uid"];
    EXPECT_EQ(first.body["user"]["providers"], nlohmann::json::array({"apple.com"}));
    EXPECT_EQ(f.Call("signInWithApple", f.AppleToken("apple-1", "crudo-2")).body["user"]["uid"], uid);

    auto wrongNonce = f.AppleToken("apple-1", "crudo-3");
    wrongNonce["rawNonce"] = "otro";
    auto replayedDigest = f.AppleToken("apple-1", "crudo-4", "crudo-4");  // the raw nonce, not its digest
    auto otherApp = f.AppleToken("apple-1", "crudo-5", "", "otra-app");
    auto tampered = f.AppleToken("apple-1", "crudo-6");
    tampered["identityToken"] = "x" + tampered["identityToken"].get<std::string>();
    auto expiring = f.AppleToken("apple-1", "crudo-7");
    for (const auto& credential : {wrongNonce, replayedDigest, otherApp, tampered}) {
        auto r = f.Call("signInWithApple", credential);
        EXPECT_EQ(r.status, 401) << r.body;
        EXPECT_EQ(r.code(), "InvalidCredential");
    }
    f.server.context().ShiftClock(11 * kMinute);
    EXPECT_EQ(f.Call("signInWithApple", expiring).code(), "InvalidCredential");

    auto guest = f.Call("signInAnonymously", {});
    const std::string guestToken = guest.body["idToken"];
    EXPECT_EQ(f.Call("link", f.AppleToken("apple-1", "crudo-8"), guestToken).code(), "CredentialInUse");
    auto linked = f.Call("link", f.AppleToken("apple-2", "crudo-9"), guestToken);
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.body["user"]["uid"], guest.body["user"]["uid"]);
    EXPECT_EQ(f.Call("signInWithApple", f.AppleToken("apple-2", "crudo-10")).body["user"]["uid"],
              guest.body["user"]["uid"]);
}

TEST(IdentityHttp, IdTokensExpireAndRefreshTokensRotate) {
    Identity f;
    auto s = f.SignUp("rota@example.com");
    const std::string refresh = s.body["refreshToken"];
    f.server.context().ShiftClock(61 * kMinute);
    EXPECT_EQ(f.Lookup(s.body["idToken"]).code(), "TokenExpired");

    auto renewed = f.Call("refresh", {{"refreshToken", refresh}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(f.Lookup(renewed.body["idToken"]).status, 200);
    EXPECT_NE(renewed.body["refreshToken"], refresh);

    // A spent refresh token coming back means a copy is about: every session of the user ends.
    EXPECT_EQ(f.Call("refresh", {{"refreshToken", refresh}}).status, 401);
    EXPECT_EQ(f.Lookup(renewed.body["idToken"]).status, 401);
    EXPECT_EQ(f.Call("refresh", {{"refreshToken", renewed.body["refreshToken"]}}).status, 401);
}

TEST(IdentityHttp, SensitiveChangesNeedARecentSignIn) {
    Identity f;
    auto s = f.SignUp("cambia@example.com");
    const std::string token = s.body["idToken"];
    auto named = f.Call("changeDisplayName", {{"displayName", "Ana"}}, token);
    EXPECT_EQ(named.body["user"]["displayName"], "Ana");
    EXPECT_EQ(named.body["user"]["photoUrl"], "");

    f.server.context().ShiftClock(6 * kMinute);
    EXPECT_EQ(f.Call("changePassword", {{"password", "nuevaclave"}}, token).code(), "RequiresRecentLogin");
    EXPECT_EQ(f.Call("changeEmail", {{"email", "otra@example.com"}}, token).code(), "RequiresRecentLogin");
    EXPECT_EQ(f.Call("delete", {}, token).code(), "RequiresRecentLogin");

    EXPECT_EQ(f.Call("reauthenticate", {{"email", "cambia@example.com"}, {"password", "mal"}}, token).status,
              401);
    auto fresh = f.Call("reauthenticate", {{"email", "cambia@example.com"}, {"password", "secreto1"}}, token);
    ASSERT_EQ(fresh.status, 200);
    const std::string freshToken = fresh.body["idToken"];
    EXPECT_EQ(f.Call("changePassword", {{"password", "nuevaclave"}}, freshToken).status, 200);
    EXPECT_EQ(f.Call("changeEmail", {{"email", "otra@example.com"}}, freshToken).body["user"]["email"],
              "otra@example.com");
    EXPECT_EQ(f.SignIn("otra@example.com", "nuevaclave").status, 200);
    EXPECT_EQ(f.SignIn("cambia@example.com", "secreto1").status, 401);

    // A reset mail waiting in the outbox names the user: it goes with the user, others' stay.
    ASSERT_EQ(f.SignUp("queda@example.com").status, 200);
    for (const char* email : {"otra@example.com", "queda@example.com"})
        ASSERT_EQ(f.Call("sendPasswordReset", {{"email", email}}).status, 200);
    ASSERT_EQ(f.Outbox().size(), 2u);
    EXPECT_EQ(f.Call("delete", {}, freshToken).status, 200);
    ASSERT_EQ(f.Outbox().size(), 1u);
    EXPECT_NE(ReadAll(f.Outbox()[0]).find("queda@example.com"), std::string::npos);
    EXPECT_EQ(f.SignIn("otra@example.com", "nuevaclave").status, 401);
    EXPECT_EQ(f.Lookup(freshToken).status, 401);
}

TEST(IdentityHttp, RepeatedFailuresAreSlowedDownWithRetryAfter) {
    Identity f;
    ASSERT_EQ(f.SignUp("lento@example.com").status, 200);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.SignIn("lento@example.com", "mal").status, 401) << i;
    httplib::Client raw("127.0.0.1", f.server.server().port());
    const std::string right = nlohmann::json{{"email", "lento@example.com"}, {"password", "secreto1"}}.dump();
    auto blocked = raw.Post("/identity/v1/signInWithPassword", right, "application/json");
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->status, 429);
    EXPECT_EQ(blocked->get_header_value("Retry-After"), "1");
    EXPECT_EQ(nlohmann::json::parse(blocked->body)["error"]["code"], "TooManyRequests");
    EXPECT_EQ(f.SignIn("otro@example.com", "x").status, 401);  // other e-mails go on
    // Waited out in real time: with Redis the lock's end is Redis's own clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(f.SignIn("lento@example.com", "secreto1").status, 200);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.SignIn("lento@example.com", "mal").status, 401) << i;
    EXPECT_EQ(f.SignIn("lento@example.com", "secreto1").status, 429);  // the success had cleared the count
}

TEST(IdentityHttp, ResetMailSetsANewPasswordOnceWithinTheHour) {
    Identity f;
    auto s = f.SignUp("olvido@example.com");
    EXPECT_EQ(f.Call("sendPasswordReset", {{"email", "nadie@example.com"}}).status, 200);
    EXPECT_TRUE(f.Outbox().empty());
    ASSERT_EQ(f.Call("sendPasswordReset", {{"email", "olvido@example.com"}}).status, 200);
    auto mails = f.Outbox();
    ASSERT_EQ(mails.size(), 1u);
    const std::string token = ResetToken(mails[0]);
    ASSERT_FALSE(token.empty());

    httplib::Client page("127.0.0.1", f.server.server().port());
    auto form = page.Get(("/identity/reset?token=" + token).c_str());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("contraseña nueva"), std::string::npos);

    EXPECT_EQ(f.Call("resetPassword", {{"token", token}, {"newPassword", "corta"}}).code(), "WeakPassword");
    EXPECT_EQ(f.Call("resetPassword", {{"token", token}, {"newPassword", "recuperada"}}).status, 200);
    EXPECT_EQ(f.Call("resetPassword", {{"token", token}, {"newPassword", "otra-vez"}}).code(),
              "InvalidResetLink");
    EXPECT_EQ(page.Get(("/identity/reset?token=" + token).c_str())->status, 410);
    EXPECT_EQ(f.Lookup(s.body["idToken"]).status, 401);  // the reset ended the old sessions
    EXPECT_EQ(f.SignIn("olvido@example.com", "secreto1").status, 401);
    EXPECT_EQ(f.SignIn("olvido@example.com", "recuperada").status, 200);

    ASSERT_EQ(f.Call("sendPasswordReset", {{"email", "olvido@example.com"}}).status, 200);
    std::string late;
    for (const auto& mail : f.Outbox()) {
        if (ResetToken(mail) != token) late = ResetToken(mail);
    }
    f.server.context().ShiftClock(61 * kMinute);
    EXPECT_EQ(f.Call("resetPassword", {{"token", late}, {"newPassword", "tarde123"}}).code(),
              "InvalidResetLink");
}

}  // namespace
