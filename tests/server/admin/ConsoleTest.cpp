/*
 * Drives the console's question edits, sign-in protection and season end over HTTP, and tests the
 * operator sessions and the cookie parser directly. The HTTP tests start from the fixture's
 * signed-in operator, send a change through the console, and then read the result from the public
 * question service or the player's inventory, so a refusal must also leave no trace there. The
 * session tests pass the time in as an argument and need no waiting to reach an expiry.
 */
#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "server/admin/AdminAccess.h"
#include "server/admin/Operators.h"

namespace {

using test::ConsoleTest;
using test::kPassword;

TEST_F(ConsoleTest, AnEditFollowsTheCheckersRulesAndReachesTheQuestionService) {
    const nlohmann::json original = Served("1");
    struct Case {
        const char* name;
        const char* field;
        nlohmann::json value;
        int status;
    };
    // A null value removes the field, so absent and blank are tested apart, and a field of two
    // spaces counts as empty. An unknown ID gives 404 and not 400, because saving edits an
    // existing question and never adds one here. Category and difficulty must be values the bank
    // already uses, which catches misspellings such as "Historiaa".
    const Case cases[] = {
        {"an empty field", "SubTipo", "  ", 400},
        {"a missing field", "category", nullptr, 400},
        {"answers alike but for accents and case", "wrong", "SI 1", 400},
        {"an ID not in the bank", "ID", "no-such-id", 404},
        {"a category the bank does not use", "category", "Historiaa", 400},
        {"a difficulty the bank does not use", "Dificultad", "Facilísima", 400},
    };
    for (const auto& c : cases) {
        nlohmann::json record = original;
        if (c.value.is_null())
            record.erase(c.field);
        else
            record[c.field] = c.value;
        EXPECT_EQ(Save(record).status, c.status) << c.name;
        // The whole record is compared, not just the spoilt field, so a partly applied edit would
        // show too.
        EXPECT_EQ(Served("1"), original) << c.name;
    }
    nlohmann::json edited = original;
    edited["question"] = "¿Pregunta corregida?";
    ASSERT_EQ(Save(edited).status, 200);
    EXPECT_EQ(Served("1")["question"], "¿Pregunta corregida?");
}

// Two refusals are told apart: 401 when the session itself is gone, and 403 when the session is
// good but the token is not the one that belongs to it.
TEST_F(ConsoleTest, AChangeWithoutTheSessionsCsrfTokenIsRefusedAndChangesNothing) {
    nlohmann::json edited = Served("2");
    const nlohmann::json original = edited;
    edited["question"] = "¿Cambiada?";
    // Copied before signing out, because the second SetUp overwrites csrf_ with the new session's
    // token.
    const std::string stale = csrf_;
    // Signing out ends the session: its cookie and its token are both stale.
    ASSERT_EQ(Post("signout", nlohmann::json::object(), csrf_).status, 200);
    EXPECT_EQ(Save(edited).status, 401);
    // Signs in again on the same server and replaces the cookie and the token. From here on the
    // cookie is good, so the 403 answers can only come from the token.
    SetUp();
    // No token, the token of the ended session, and a made-up one of 64 zeros.
    for (const std::string& wrong : {std::string(), stale, std::string(64, '0')})
        EXPECT_EQ(Post("questions/save", {{"question", edited}}, wrong).status, 403) << wrong;
    EXPECT_EQ(Served("2"), original);
}

// The request carries the season number the operator saw. Ending the season moves the number on,
// so repeating the same request no longer matches and gets 409.
TEST_F(ConsoleTest, ASeasonIsEndedOnlyWhileItIsTheOneTheOperatorConfirmed) {
    const std::string player = server_.SignIn("jugador");
    auto call = [&](const char* function, const nlohmann::json& argument) {
        return server_.Post("/game/CallServerFunction",
                            {{"functionName", function}, {"functionParameter", argument}}, player);
    };
    // A score of 0 is enough to put the player on the board, and that gives the season end its one
    // trophy to hand out.
    ASSERT_EQ(call("SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}}).status,
              200);
    const auto first = Post("season/end", {{"statistic", "Trivolta"}, {"season", 0}}, csrf_);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["trophies"], 1);
    // A second click on the same preview (a reload, a double click) ends nothing more.
    const auto again = Post("season/end", {{"statistic", "Trivolta"}, {"season", 0}}, csrf_);
    EXPECT_EQ(again.status, 409);
    const auto inventory = server_.Post("/game/FetchInventory", nlohmann::json::object(), player);
    // One item after two requests: the refused one gave no second trophy.
    EXPECT_EQ(inventory.body["Inventory"].size(), 1u);
}

TEST(Operators, SessionsOpenOnlyWithTheRightPasswordAndCloseOnExpiryOrANewPassword) {
    test::TestServer server(0);
    auto& store = server.context().store();
    // A password that is too short and a name with characters outside the allowed ones are both
    // refused with an exception before any operator exists.
    EXPECT_THROW(server::Operators::Add(store, "op", "corta", 0), std::runtime_error);
    EXPECT_THROW(server::Operators::Add(store, "op'; --", kPassword, 0), std::runtime_error);
    server::Operators::Add(store, "op", kPassword, 0);
    EXPECT_FALSE(server::Operators::SignIn(store, "op", "otra-clave-larga", 0));
    EXPECT_FALSE(server::Operators::SignIn(store, "nadie", kPassword, 0));
    const auto signIn = server::Operators::SignIn(store, "op", kPassword, 0);
    ASSERT_TRUE(signIn);
    const std::string token = signIn->token;
    EXPECT_NE(signIn->token, signIn->csrf);
    {
        auto tx = store.Begin(server::TxMode::Read);
        // The stored row gives away neither the cookie nor the form token; both are worked out again.
        for (const auto& row : tx->Query("SELECT token_sha256 || ' ' || csrf FROM operator_sessions", {})) {
            EXPECT_EQ(row.Text(0).find(token), std::string::npos);
            EXPECT_EQ(row.Text(0).find(signIn->csrf), std::string::npos);
        }
        // The session was opened at time 0, so its lifetime is also its end. It is found one
        // millisecond before that and no longer at the exact moment.
        const auto found = server::Operators::Find(*tx, token, server::Operators::kSessionLifetimeMs - 1);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->csrf, signIn->csrf);
        EXPECT_FALSE(server::Operators::Find(*tx, token, server::Operators::kSessionLifetimeMs));
    }
    // Adding an existing name sets a new password and ends the sessions opened with the old one.
    // At time 1 the token is far from its expiry, so only the new password can explain why it is
    // not found.
    server::Operators::Add(store, "op", "una-clave-nueva", 1);
    auto read = store.Begin(server::TxMode::Read);
    EXPECT_FALSE(server::Operators::Find(*read, token, 1));
}

TEST(AdminAccess, FindsTheSessionCookieAmongOthers) {
    const std::string token(64, 'a');
    struct Case {
        std::string header;
        std::string expected;
    };
    // The name must match as a whole: a cookie whose name merely ends in trivia_operator is not
    // taken. No header, or the name with no value, gives an empty token.
    const Case cases[] = {
        {"trivia_operator=" + token, token},
        {"a=1; trivia_operator=" + token + "; b=2", token},
        {"xtrivia_operator=" + token, ""},
        {"", ""},
        {"trivia_operator=", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(server::AdminAccess::CookieToken(c.header), c.expected) << c.header;
}

}  // namespace
