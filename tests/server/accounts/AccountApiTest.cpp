/*
 * Drives the account API of a running test server over HTTP: registration, log-in, token refresh,
 * prize reports and the web form. The usual path is to register a person, log in for an access and
 * a refresh token, then report a prize with the access token. Prizes are put straight into the
 * server's store, and results are checked there or through the account command's listing as well
 * as in the replies. Expiry and lockout are reached by moving the server's clock, not by waiting.
 * The last test checks on its own how a challenge's name becomes its date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "server/accounts/AccountCommands.h"
#include "server/accounts/AccountTokens.h"
#include "server/accounts/ChallengeDate.h"
#include "server/accounts/LoginThrottle.h"
#include "server/accounts/Registration.h"
#include "server/game/economy/ItemInstances.h"
#include "support/TestServer.h"

namespace {

using nlohmann::json;

// The account API of a real server, spoken to over HTTP as the client speaks to it.
class AccountApi : public ::testing::Test {
  protected:
    // Must stay declared before the client, whose initializer asks the server for its port:
    // members are built in the order of their declaration.
    test::TestServer server{1};
    httplib::Client http{"127.0.0.1", server.server().port()};

    // Status 0 means that no response came at all. The code and message are empty when the body
    // has no `error` member, which includes a body that is not a JSON object.
    struct Reply {
        int status = 0;
        json body;
        std::string retryAfter;
        [[nodiscard]] std::string code() const {
            return body.contains("error") ? body["error"].value("code", "") : "";
        }
        [[nodiscard]] std::string message() const {
            return body.contains("error") ? body["error"].value("message", "") : "";
        }
    };

    // Sends the text as it is, so a test can post something other than a JSON object. An empty
    // bearer leaves the Authorization header out.
    Reply Post(const std::string& path, const std::string& body, const std::string& bearer = "") {
        httplib::Headers headers = {{"Accept", "application/json"}};
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        auto r = http.Post(path.c_str(), headers, body, "application/json");
        Reply reply;
        // A failed request gives the default reply, so the caller's check on the status fails
        // instead of a null result being read.
        if (!r) return reply;
        reply.status = r->status;
        // Exceptions are off: a body that is not JSON becomes a discarded value, in which no
        // member is found.
        reply.body = json::parse(r->body, nullptr, false);
        reply.retryAfter = r->get_header_value("Retry-After");
        return reply;
    }
    Reply Post(const std::string& path, const json& body, const std::string& bearer = "") {
        return Post(path, body.dump(), bearer);
    }

    // A registration body that passes every check, for someone 30 years old.
    [[nodiscard]] json Person(const std::string& email = "ana@example.com") {
        // Digits and dates are chosen to sit inside the limits that the refusal cases probe; the
        // birthday follows the server's clock, so the person stays 30 whenever the test runs.
        return {{"email", email},
                {"password", "secreto123"},
                {"fullName", "Ana Gómez"},
                {"phoneNumber", 5491155550000LL},
                {"genre", "Femenino"},
                {"DNI", 30123456},
                {"birthday", YearsAgo(30, 0)},
                {"province", "Córdoba"}};
    }
    // The date `years` years before the server's today, moved by `days` days.
    [[nodiscard]] std::string YearsAgo(int years, int days) {
        // The days are added first and the year is replaced afterwards. With 2024-03-05 as today,
        // 18 years and 1 day give 2024-03-06 and then 2006-03-06. A positive `days` therefore
        // makes a younger person.
        const int64_t now = server.context().NowMillis() + int64_t{days} * 86'400'000;
        std::string today = server::UtcDate(now);
        return std::to_string(std::stoi(today.substr(0, 4)) - years) + today.substr(4);
    }
    // Answers the body alone, whatever the status: a refused log-in shows as an object without
    // `token`.
    json LogIn(const std::string& email = "ana@example.com", const std::string& password = "secreto123") {
        return Post("/public/login", json{{"type", "user"}, {"email", email}, {"password", password}}).body;
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; pass only
    // names written in the tests.
    int64_t Count(const std::string& table) {
        auto tx = server.context().store().Begin(server::TxMode::Read);
        return tx->QueryOne("SELECT COUNT(*) FROM " + table)->Int(0);
    }
    // A signed-in player with a prize won in `challenge`; answers {public id, instance id}.
    std::pair<std::string, std::string> Winner(const std::string& challenge,
                                               const std::string& customId = "p1") {
        // The player is made through the game API, but the prize is granted directly in the store.
        // Signing in again with the same `customId` gives this player back.
        const std::string session = server.SignIn(customId);
        const std::string publicId =
            server.Post("/game/FetchAccountInfo", json::object(), session).body["accountInfo"]["PlayerId"];
        auto tx = server.context().store().Begin(server::TxMode::Write);
        // Grant takes the internal row id, while the API and the reports use the public one.
        const int64_t playerId =
            tx->QueryOne("SELECT id FROM players WHERE public_id = ?", {publicId})->Int(0);
        // The challenge's name travels in the prize's custom data; the `date` of a report has to
        // fit it.
        const std::string instance = server::ItemInstances::Grant(
            *tx, playerId, "Premio Trivolta", "Premio", server::CustomData{{"NombreDesafio", challenge}}, 0);
        // Without this the grant is rolled back when the transaction goes away, and the server's
        // requests would find no prize.
        tx->Commit();
        return {publicId, instance};
    }
    // `date` is the date written in the challenge's name as year-month-day, or the whole name when
    // it holds no date.
    [[nodiscard]] static json Report(const std::string& playerId, const std::string& date) {
        return {{"playfabId", playerId}, {"date", date}, {"user", ""}};
    }
};

TEST_F(AccountApi, RegistrationRefusesEveryBadMemberWith422NamingItAndStoresNothing) {
    // `remove` tells a missing member from one that is present but null, as both must be refused.
    // Several values sit just past a limit: seven and nine digits around the eight of a good DNI,
    // 29 February in a year that is not a leap year, and 2^64 - 1, which would turn into -1 if it
    // were read as a signed 64-bit number.
    const struct {
        const char* member;
        json value;  // null: the member is left out
        bool remove;
    } cases[] = {
        {"email", nullptr, true},
        {"email", nullptr, false},
        {"email", 7, false},
        {"email", "", false},
        {"email", "ana@example", false},
        {"email", " ana@example.com", false},
        {"email", "a@b@example.com", false},
        {"email", std::string(300, 'a') + "@x.com", false},
        {"password", "1234567", false},
        {"password", json::array(), false},
        {"password", std::string(5000, 'x'), false},
        {"fullName", "Ana", false},
        {"fullName", " ", false},
        {"fullName", "Ana\u0001 Gómez", false},
        {"phoneNumber", "5491155550000", false},
        {"phoneNumber", 0, false},
        {"phoneNumber", -5, false},
        {"phoneNumber", 12.5, false},
        {"phoneNumber", 18446744073709551615ULL, false},
        {"DNI", -1234567, false},
        {"DNI", 1234567, false},
        {"DNI", 123456789, false},
        {"DNI", "30123456", false},
        {"DNI", nullptr, true},
        {"genre", "Otro", false},
        {"genre", nullptr, false},
        {"province", "Atlantis", false},
        {"province", json::object(), false},
        {"birthday", "2001-02-29", false},
        {"birthday", "1990-13-01", false},
        {"birthday", "1990-1-01", false},
        {"birthday", "1899-12-31", false},
        {"birthday", "3000-01-01", false},
    };
    for (const auto& c : cases) {
        // Each case spoils one member of a good body, so no other member can be the cause of the
        // refusal.
        json body = Person();
        if (c.remove)
            body.erase(c.member);
        else
            body[c.member] = c.value;
        const auto r = Post("/public/register", body);
        // The value is cut to 60 characters to keep the 5000-character password out of the failure
        // message.
        EXPECT_EQ(r.status, 422) << c.member << " = " << c.value.dump().substr(0, 60);
        EXPECT_EQ(r.code(), "InvalidField") << c.member;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the member's name and a colon.
        EXPECT_EQ(r.message().rfind(std::string(c.member) + ":", 0), 0u) << r.message();
    }
    // Valid JSON that is not an object has no member to name, so it gets 400 and not 422. The
    // std::string picks the overload that sends the text unchanged.
    EXPECT_EQ(Post("/public/register", std::string("[1]")).status, 400);
    EXPECT_EQ(Count("accounts"), 0);
}

TEST_F(AccountApi, TheEighteenthBirthdayCountsOnItsDayNotTheDayBefore) {
    json today = Person("hoy@example.com");
    // If today is 2024-03-05, the first birthday is 2006-03-05, which makes the person 18 today.
    // The second is 2006-03-06, still 17 until tomorrow, and is refused.
    today["birthday"] = YearsAgo(18, 0);
    json tomorrow = Person("manana@example.com");
    tomorrow["birthday"] = YearsAgo(18, 1);
    const auto refused = Post("/public/register", tomorrow);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.message().rfind("birthday:", 0), 0u);
    EXPECT_EQ(Post("/public/register", today).status, 200);
    EXPECT_EQ(Count("accounts"), 1);
}

TEST_F(AccountApi, ATakenEmailIs400WhateverItsLetterCase) {
    // The two addresses differ in case both before and after the @, so both parts must be compared
    // without regard to case.
    ASSERT_EQ(Post("/public/register", Person("Ana@Example.com")).status, 200);
    const auto again = Post("/public/register", Person("ana@EXAMPLE.com"));
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.code(), "EmailTaken");
    EXPECT_EQ(Count("accounts"), 1);
    // Log-in takes the address in any case too, and the stored password is no clear text.
    EXPECT_TRUE(LogIn("ANA@example.com").contains("token"));
    auto tx = server.context().store().Begin(server::TxMode::Read);
    // The encoded form of an Argon2id hash starts with the algorithm's name between dollar signs.
    EXPECT_EQ(tx->QueryOne("SELECT password_hash FROM accounts")->Text(0).rfind("$argon2id$", 0), 0u);
}

TEST_F(AccountApi, UnknownEmailAndWrongPasswordGetTheSameAnswerAfterAlikeWork) {
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    // The fastest of a few tries, so that a first allocation or a busy machine does not count.
    const auto timed = [&](const std::string& email, const std::string& password) {
        Reply reply;
        auto best = std::chrono::steady_clock::duration::max();
        // Few enough tries that the throttle must not step in yet: a 429 would take the place of
        // the 401 compared below.
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            reply = Post("/public/login", json{{"type", "user"}, {"email", email}, {"password", password}});
            best = std::min(best, std::chrono::steady_clock::now() - start);
        }
        return std::pair(reply, best);
    };
    const auto [wrong, wrongTime] = timed("ana@example.com", "otraclave1");
    const auto [unknown, unknownTime] = timed("nadie@example.com", "otraclave1");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    // The whole bodies are compared, code and message included, so nothing in them tells whether
    // the address is registered.
    EXPECT_EQ(wrong.body, unknown.body);
    // Both spend an Argon2id verification; a lookup alone would be a hundred times faster.
    EXPECT_GT(unknownTime * 3, wrongTime);
    // Together the two bounds keep the times within a factor of three: 60 ms against 25 passes, as
    // 75 is more than 60, while 60 against 15 fails, as 45 is less.
    EXPECT_GT(wrongTime * 3, unknownTime);
    // The password is right but the account is no admin; the answer must be the one for a wrong
    // password.
    const auto admin = Post(
        "/public/login", json{{"type", "admin"}, {"email", "ana@example.com"}, {"password", "secreto123"}});
    EXPECT_EQ(admin.body, wrong.body);
    // Requests with a missing or unknown type, a null e-mail or a numeric password are malformed,
    // which is answered with 422 and not with the 401 of wrong credentials.
    for (const json& bad : {json{{"email", "ana@example.com"}, {"password", "x"}},
                            json{{"type", "user"}, {"email", nullptr}, {"password", "x"}},
                            json{{"type", "root"}, {"email", "ana@example.com"}, {"password", "x"}},
                            json{{"type", "user"}, {"email", "ana@example.com"}, {"password", 12345678}}}) {
        EXPECT_EQ(Post("/public/login", bad).status, 422) << bad.dump();
    }
}

TEST_F(AccountApi, RepeatedFailuresAreSlowedPerEmailAndPerAddress) {
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    // Uses up the failures that cost nothing. The check only makes sure that each attempt got a
    // JSON object back.
    for (int i = 0; i < server::LoginThrottle::kEmailFreeFailures; ++i)
        EXPECT_EQ(LogIn("ana@example.com", "mala-clave").is_object(), true);
    // One failure past the free ones: it is still answered as a wrong password, but it starts the
    // lock that the next attempt meets.
    const auto wrongSixth = Post(
        "/public/login", json{{"type", "user"}, {"email", "ana@example.com"}, {"password", "mala-clave"}});
    EXPECT_EQ(wrongSixth.status, 401);
    // Locked now: even the right password waits, and the wait doubles with the next failure.
    const auto locked = Post(
        "/public/login", json{{"type", "user"}, {"email", "ANA@example.com"}, {"password", "secreto123"}});
    EXPECT_EQ(locked.status, 429);
    // The wait is in seconds. The address was sent in other letters than before, so the count does
    // not depend on its case.
    EXPECT_EQ(locked.retryAfter, "30");
    // One second more than the announced wait of 30.
    server.context().ShiftClock(31'000);
    EXPECT_TRUE(LogIn().contains("token"));
    // The address keeps its count across e-mails.
    for (int i = 0; i < server::LoginThrottle::kAddressFreeFailures; ++i)
        (void)LogIn("otro" + std::to_string(i) + "@example.com", "mala-clave");
    // The failures before this were spread over e-mails used once each, and this e-mail has just
    // logged in. The refusal of a right password therefore comes from the count kept for the
    // network address.
    const auto byAddress = Post(
        "/public/login", json{{"type", "user"}, {"email", "ana@example.com"}, {"password", "secreto123"}});
    EXPECT_EQ(byAddress.status, 429);
    EXPECT_FALSE(byAddress.retryAfter.empty());
}

TEST_F(AccountApi, RefreshRotatesAndASpentRefreshTokenRevokesTheWholeChain) {
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    // Every later token in this test but the last log-in's descends from this pair, so they form
    // one chain.
    const json first = LogIn();
    ASSERT_EQ(first["token"].get<std::string>().size(), 64u);
    const auto second = Post("/public/refresh-token", json{{"token", first["refreshToken"]}});
    ASSERT_EQ(second.status, 200);
    EXPECT_NE(second.body["refreshToken"], first["refreshToken"]);
    EXPECT_NE(second.body["token"], first["token"]);
    // Only digests are stored.
    auto tx = server.context().store().Begin(server::TxMode::Read);
    // Looks for the token itself in the digest column; a match would mean that it was stored as
    // sent.
    EXPECT_FALSE(tx->QueryOne("SELECT 1 FROM refresh_tokens WHERE token_sha256 = ?",
                              {second.body["refreshToken"].get<std::string>()}));
    // Ends the read transaction here, before the requests below change the tokens.
    tx.reset();

    // The first refresh already spent this token. Using it again is refused and also ends what was
    // issued from it.
    const auto reused = Post("/public/refresh-token", json{{"token", first["refreshToken"]}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(reused.code(), "TokenReused");
    // This token was never used, yet it falls with its chain, and so does the access token issued
    // with it.
    EXPECT_EQ(Post("/public/refresh-token", json{{"token", second.body["refreshToken"]}}).status, 401);
    // The prize is real, so the 401 below is due to the revoked token alone: the same report
    // succeeds with the token of a new log-in.
    const auto [player, instance] = Winner("Desafío 5/3/2024");
    EXPECT_EQ(Post("/public/winner", Report(player, "2024-03-05"), second.body["token"]).status, 401);
    // Another log-in is a chain of its own.
    EXPECT_EQ(Post("/public/winner", Report(player, "2024-03-05"), LogIn()["token"]).status, 200);
    // Unknown, null, missing and numeric tokens may be refused with different codes, so any status
    // from 400 up will do. A request without a response has status 0 and fails the check.
    for (const json& bad :
         {json{{"token", "nada"}}, json{{"token", nullptr}}, json::object(), json{{"token", 5}}})
        EXPECT_GE(Post("/public/refresh-token", bad).status, 400) << bad.dump();
}

TEST_F(AccountApi, TheAccessTokenExpiresAndARefreshGivesAWorkingOne) {
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    const json tokens = LogIn();
    const auto [player, instance] = Winner("Gran Desafío");
    // One second past the access token's lifetime; the refresh token issued with it must still
    // work.
    server.context().ShiftClock(server::AccountTokens::kAccessLifetimeMs + 1000);
    const auto expired = Post("/public/winner", Report(player, "Gran Desafío"), tokens["token"]);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.code(), "TokenExpired");
    const json fresh = Post("/public/refresh-token", json{{"token", tokens["refreshToken"]}}).body;
    EXPECT_EQ(Post("/public/winner", Report(player, "Gran Desafío"), fresh["token"]).status, 200);
    // The fresh token was issued after the last shift, so its age is now at least the whole
    // refresh lifetime, and it is refused although it was never spent.
    server.context().ShiftClock(server::AccountTokens::kRefreshLifetimeMs);
    EXPECT_EQ(Post("/public/refresh-token", json{{"token", fresh["refreshToken"]}}).status, 401);
}

TEST_F(AccountApi, AWinnerReportIsKeptOncePerPrizeAndRefusedWithoutSuchAnUnclaimedPrize) {
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    const std::string token = LogIn()["token"];
    const auto [player, instance] = Winner("Desafío del 5/3/2024");
    // Everything down to the count of 0 is a refusal: no token, a date without a prize, an unknown
    // player, then a member of the wrong type or left out.
    EXPECT_EQ(Post("/public/winner", Report(player, "2024-03-05")).status, 401);
    EXPECT_EQ(Post("/public/winner", Report(player, "2024-03-06"), token).status, 409);
    EXPECT_EQ(Post("/public/winner", Report("NOSUCHPLAYER", "2024-03-05"), token).status, 409);
    EXPECT_EQ(Post("/public/winner", json{{"playfabId", 5}, {"date", "2024-03-05"}}, token).status, 422);
    EXPECT_EQ(Post("/public/winner", json{{"date", "2024-03-05"}}, token).status, 422);
    EXPECT_EQ(Count("winner_reports"), 0);

    const auto first = Post("/public/winner", Report(player, "2024-03-05"), token);
    EXPECT_EQ(first.status, 200);
    // Repeating a report is no error for the account that made it: it gets 200 again, and the
    // table still holds one row.
    const auto repeat = Post("/public/winner", Report(player, "2024-03-05"), token);
    EXPECT_EQ(repeat.status, 200);
    EXPECT_EQ(repeat.body["message"], "already reported");
    EXPECT_EQ(Count("winner_reports"), 1);

    // Another account cannot take over the report.
    ASSERT_EQ(Post("/public/register", Person("otra@example.com")).status, 200);
    EXPECT_EQ(Post("/public/winner", Report(player, "2024-03-05"), LogIn("otra@example.com")["token"]).status,
              409);

    // A claimed prize without a report cannot be reported any more.
    const auto [other, claimedInstance] = Winner("Copa 01-02-2025", "p2");
    // Signing in with the same id gives the player who won the second prize, who now claims it in
    // the game before anyone has reported it.
    const std::string session = server.SignIn("p2");
    ASSERT_EQ(server
                  .Post("/game/CallServerFunction",
                        {{"functionName", "ClaimReward"},
                         {"functionParameter", {{"ItemInstance", claimedInstance}}}},
                        session)
                  .status,
              200);
    // The name reads day first, so 01-02-2025 is 1 February. The date fits the prize, and only the
    // earlier claim stands in the way.
    EXPECT_EQ(Post("/public/winner", Report(other, "2025-02-01"), token).status, 409);

    std::ostringstream text, csv;
    ASSERT_EQ(server::RunAccountCommand({"winners"}, server.context(), text), 0);
    EXPECT_NE(text.str().find("Ana Gómez <ana@example.com>  DNI 30123456"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(instance), std::string::npos);
    ASSERT_EQ(server::RunAccountCommand({"winners", "--csv"}, server.context(), csv), 0);
    // Lines of the CSV end in a carriage return and a line feed, so the header is what comes
    // before the first carriage return.
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\r')),
              "reported,playerId,challengeDate,itemInstance,email,fullName,DNI,phoneNumber,birthday,genre,"
              "province");
    // The piece starts with a comma because the time of the report comes first and cannot be known
    // here.
    EXPECT_NE(
        csv.str().find("," + player + ",2024-03-05," + instance + ",ana@example.com,Ana Gómez,30123456,"),
        std::string::npos)
        << csv.str();
}

TEST_F(AccountApi, APlayerErasingItsAccountTakesItsReportsAndTheAccountThatClaimedOnlyForIt) {
    // Signs in again with the id that Winner used, so the erasure is asked for by that same
    // player.
    const auto erase = [&](const std::string& customId) {
        return server
            .Post("/game/CallServerFunction", {{"functionName", "BorrarCuenta"}}, server.SignIn(customId))
            .status;
    };
    ASSERT_EQ(Post("/public/register", Person()).status, 200);
    ASSERT_EQ(Post("/public/register", Person("bea@example.com")).status, 200);
    const std::string ana = LogIn()["token"], bea = LogIn("bea@example.com")["token"];
    const auto [p1, prize1] = Winner("Desafío del 5/3/2024", "p1");
    const auto [p2, prize2] = Winner("Copa 01-02-2025", "p2");
    // p2 and p3 won challenges of the same name, so their reports differ by player and prize, not
    // by date.
    const auto [p3, prize3] = Winner("Copa 01-02-2025", "p3");
    ASSERT_EQ(Post("/public/winner", Report(p1, "2024-03-05"), ana).status, 200);
    ASSERT_EQ(Post("/public/winner", Report(p2, "2025-02-01"), bea).status, 200);
    ASSERT_EQ(Post("/public/winner", Report(p3, "2025-02-01"), bea).status, 200);

    ASSERT_EQ(erase("p2"), 200);  // bea also claimed for p3: her account stays
    EXPECT_EQ(Count("winner_reports"), 2);
    EXPECT_EQ(Count("accounts"), 2);

    // This was the only report made by ana's account, so the account goes along with it.
    ASSERT_EQ(erase("p1"), 200);
    EXPECT_EQ(Count("winner_reports"), 1);
    EXPECT_EQ(Count("accounts"), 1);
    EXPECT_EQ(Post("/public/login",
                   json{{"type", "user"}, {"email", "ana@example.com"}, {"password", "secreto123"}})
                  .status,
              401);
    std::ostringstream listing;
    ASSERT_EQ(server::RunAccountCommand({"winners"}, server.context(), listing), 0);
    EXPECT_EQ(listing.str().find("ana@example.com"), std::string::npos) << listing.str();
    // The report for p3 is left, which shows that erasing p2 did not take everything claimed by
    // the same account.
    EXPECT_NE(listing.str().find(p3), std::string::npos);
}

TEST_F(AccountApi, TheWebFormKeepsItsOneEntry) {
    // Answers 0 when there is no response, which matches none of the expected codes.
    const auto post = [&](const std::string& body, const char* type = "application/x-www-form-urlencoded") {
        auto r = http.Post("/forms/formResponse", body, type);
        return r ? r->status : 0;
    };
    // Decoded, %3A is a colon and %0A a line break, so this one field holds four lines:
    // "Desafio:", "Mundial", "DNI:" and the number.
    EXPECT_EQ(post("entry.1574176891=Desafio%3A%0AMundial%0ADNI%3A%0A30123456"), 200);
    // Two entries and none at all are both refused with 422; JSON is refused for its content type
    // with 415. The count below shows that only the first post was kept.
    EXPECT_EQ(post("entry.1=a&entry.2=b"), 422);
    EXPECT_EQ(post("nombre=x"), 422);
    EXPECT_EQ(post("{\"entry.1\": \"x\"}", "application/json"), 415);
    EXPECT_EQ(Count("form_entries"), 1);
    std::ostringstream text;
    ASSERT_EQ(server::RunAccountCommand({"winners"}, server.context(), text), 0);
    // The listing keeps the entry's line breaks and indents these lines by four spaces.
    EXPECT_NE(text.str().find("    Mundial\n    DNI:\n    30123456\n"), std::string::npos) << text.str();
}

TEST(ChallengeDate, TheFirstDayFirstDateOfTheNameOrTheWholeName) {
    // Day and month may lack a leading zero, but both separators must be the same and the day must
    // exist. In "123/4/2024" the part "23/4/2024" is not taken, because a digit stands before it.
    // Where no date is found, the result is the whole name unchanged.
    const struct {
        const char* name;
        const char* date;
    } cases[] = {
        {"Desafío 5/3/2024", "2024-03-05"},
        {"Desafío 05-03-2024", "2024-03-05"},
        {"Desafío 5/3-2024", "Desafío 5/3-2024"},
        {"Desafío 31/02/2024", "Desafío 31/02/2024"},
        {"Gran Desafío", "Gran Desafío"},
        {"1/1/2024 y 2/2/2025", "2024-01-01"},
        {"29/2/2024", "2024-02-29"},
        {"123/4/2024", "123/4/2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(server::ChallengeDate::FromName(c.name), c.date) << c.name;
}

}  // namespace
