/*
 * Runs the economy's server functions against a test server and checks what each leaves in
 * balances, internal data, inventory, boards and sessions. A test signs a player in and passes the
 * returned token to its calls. State is arranged by setting a balance, moving the server's clock
 * or running the grant command, and is then mostly read back through the same functions a client
 * calls. Clock shifts add up within a test, so each one starts from where the last left the time.
 * A refused call shows as a "status" in the function's result, whereas several that change nothing
 * still answer null, so balances must be checked too.
 */
#include <gtest/gtest.h>

#include <thread>

#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/game/economy/EconomyCommands.h"
#include "server/game/economy/ResetSchedule.h"
#include "server/http/ApiError.h"
#include "support/EconomyServer.h"

#include <map>
#include <sstream>

namespace {

using nlohmann::json;
// In milliseconds, the unit of the clock and of the stored reset moments.
constexpr int64_t kDay = server::ResetSchedule::kDayMs;

// Reads one key of the player's internal data. The reset moment comes back as text, so callers
// take it as a string and convert it with stoll before comparing days.
json InternalValue(test::EconomyServer& s, const std::string& token, const std::string& key) {
    return s.Call(token, "GetUserInternalData")[key]["Value"];
}

TEST(EconomyFunctions, ANewAccountHasItsTicketsMedalsAtZeroAndItsNextResetMoment) {
    test::EconomyServer s;
    const std::string token = s.SignIn("new");
    EXPECT_EQ(s.Inventory(token)["VirtualCurrency"], (json{{"TK", 15}, {"MO", 0}, {"MP", 0}, {"MB", 0}}));
    EXPECT_EQ(s.Inventory(token)["Inventory"], json::array());
    // The main game's reset is daily: the first one is tomorrow.
    const int64_t canReset = std::stoll(InternalValue(s, token, "CanReset").get<std::string>());
    // Days are compared rather than moments, so the hour at which the test runs does not matter.
    EXPECT_EQ(server::ResetSchedule::DayOf(canReset),
              server::ResetSchedule::DayOf(s.context().NowMillis()) + 1);
}

TEST(EconomyFunctions, JugarTrivoltaSpendsFiveTicketsOrAnswersFalseAndSpendsNothing) {
    test::EconomyServer s;
    const std::string token = s.SignIn("player");
    // The opening 15 tickets pay for exactly three entries, 15 to 10 to 5 to 0. The fourth call
    // must answer false and leave 0, not a negative balance.
    for (int64_t expected : {10, 5, 0}) {
        EXPECT_EQ(s.Call(token, "JugarTrivolta"), true);
        EXPECT_EQ(s.Balance(token, "TK"), expected);
    }
    EXPECT_EQ(s.Call(token, "JugarTrivolta"), false);
    EXPECT_EQ(s.Balance(token, "TK"), 0);
}

// Checking the balance and spending from it must be one step. From 12 tickets two entries fit, 12
// to 7 to 2, and the third finds too few; if two calls could act on the same balance, more than
// two would start or the remainder would differ from 2.
TEST(EconomyFunctions, SixteenConcurrentEntriesOnTwelveTicketsSpendExactlyTen) {
    constexpr int kCalls = 16;
    test::EconomyServer s(kCalls + 8);
    const std::string token = s.SignIn("racer");
    s.SetBalance(token, "TK", 12);
    // Atomic because the threads increment it together.
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kCalls; ++i) {
        threads.emplace_back([&] {
            // Each thread uses its own client, so the requests can overlap instead of queueing on
            // one connection.
            auto client = s.Client();
            auto r = test::EconomyServer::Post(*client, "/game/CallServerFunction",
                                               {{"functionName", "JugarTrivolta"}}, token);
            if (r.status == 200 && r.body["functionResult"] == true) ++started;
        });
    }
    // Every thread must finish before the count and the balance are read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(s.Balance(token, "TK"), 2);
}

}  // namespace

namespace {

TEST(EconomyFunctions, AChallengeRewardIsCreditedOncePerCooldown) {
    test::EconomyServer s;
    const std::string token = s.SignIn("rewarded");
    // The call to action of "Café Aurora": 1 ticket (its RecompensaBotonWeb), 1440 minutes.
    const json reward = {{"Leaderboardname", "Café Aurora"}};
    ASSERT_EQ(s.Call(token, "AddTicketReward", reward), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 16);
    ASSERT_EQ(s.Call(token, "AddTicketReward", reward), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 16);
    // One second short of the 1440 minutes, the call answers null like a paid one, and the balance
    // alone tells them apart.
    s.context().ShiftClock(kDay - 1000);
    ASSERT_EQ(s.Call(token, "AddTicketReward", reward), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 16);
    // The two shifts together make the cooldown plus one second. The refused call just before must
    // not have restarted the cooldown, or this one would pay nothing.
    s.context().ShiftClock(2000);
    ASSERT_EQ(s.Call(token, "AddTicketReward", reward), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 17);
    EXPECT_EQ(s.Call(token, "AddTicketReward", {{"Leaderboardname", "Nadie"}})["status"], 404);
}

TEST(EconomyFunctions, TheTicketResetTopsUpToFiveOnItsDayOnly) {
    test::EconomyServer s;
    // 00:30 UTC, so that the day ahead has not begun in any zone.
    const int64_t now = s.context().NowMillis();
    // ShiftClock takes a distance, hence the subtraction of now: the start of the next day plus 30
    // minutes. The sign-in comes after it, so that the first reset moment is reckoned from the
    // shifted clock.
    s.context().ShiftClock((server::ResetSchedule::DayOf(now) + 1) * kDay + 1'800'000 - now);
    const std::string token = s.SignIn("resetter");
    s.SetBalance(token, "TK", 2);
    const std::string firstMoment = InternalValue(s, token, "CanReset");
    // Before the reset day: success, nothing changes.
    ASSERT_EQ(s.Call(token, "ResetTickets"), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 2);
    EXPECT_EQ(InternalValue(s, token, "CanReset"), firstMoment);

    // From 00:30 on the sign-in day to 01:30 on the next, which is the day of the first reset.
    s.context().ShiftClock(kDay + 3'600'000);
    ASSERT_EQ(s.Call(token, "ResetTickets"), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 5);
    const int64_t next = std::stoll(InternalValue(s, token, "CanReset").get<std::string>());
    // The reset also moves the stored moment on by one day, which is what makes the second request
    // below do nothing.
    EXPECT_EQ(server::ResetSchedule::DayOf(next), server::ResetSchedule::DayOf(std::stoll(firstMoment)) + 1);
    // A second request the same day gives nothing more, and a reset never lowers a balance.
    s.SetBalance(token, "TK", 3);
    ASSERT_EQ(s.Call(token, "ResetTickets"), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 3);
    // The reset is due again here, so the 9 tickets stay because they exceed five, not because the
    // day is wrong.
    s.context().ShiftClock(kDay);
    s.SetBalance(token, "TK", 9);
    ASSERT_EQ(s.Call(token, "ResetTickets"), nullptr);
    EXPECT_EQ(s.Balance(token, "TK"), 9);
}

struct Granted {
    std::string token;
    std::string instance;
};

// Runs the grant command in-process on the server's own context and returns the new instance's id.
// Each data string is "Key=Value" and becomes an entry of the item's CustomData. The id is taken
// from the last inventory item, so this relies on the newest grant being listed last.
std::string Grant(test::EconomyServer& s, const std::string& token, const std::string& item,
                  const std::vector<std::string>& data) {
    std::vector<std::string> args = {"grant-item", s.PlayerId(token), item};
    args.insert(args.end(), data.begin(), data.end());
    std::ostringstream out;
    EXPECT_EQ(server::RunEconomyCommand(args, s.context(), out), 0);
    return s.Inventory(token)["Inventory"].back()["ItemInstanceId"];
}

TEST(EconomyFunctions, ClaimRewardMarksOnlyThePlayersOwnInstance) {
    test::EconomyServer s;
    const std::string token = s.SignIn("winner");
    const std::string other = s.SignIn("other");
    const std::string prize = Grant(s, token, "Premio Trivolta",
                                    {"TituloDelPremio=Desayuno", "NombreDesafio=Café Aurora 5/3/2024"});
    const std::string bare = Grant(s, token, "Aviso Trivolta", {});
    // Another player's instance gets the same 404 as an id that does not exist.
    EXPECT_EQ(s.Call(other, "ClaimReward", {{"ItemInstance", prize}})["status"], 404);
    ASSERT_EQ(s.Call(token, "ClaimReward", {{"ItemInstance", prize}}), nullptr);
    ASSERT_EQ(s.Call(token, "ClaimReward", {{"ItemInstance", bare}}), nullptr);
    const json items = s.Inventory(token)["Inventory"];
    EXPECT_EQ(items[0]["ItemId"], "Premio Trivolta");
    // The claim mark is added beside the granted data, which must survive it; the item granted
    // without data ends with the mark alone.
    EXPECT_EQ(items[0]["CustomData"], (json{{"AlreadyClaimed", "True"},
                                            {"NombreDesafio", "Café Aurora 5/3/2024"},
                                            {"TituloDelPremio", "Desayuno"}}));
    EXPECT_EQ(items[1]["CustomData"], (json{{"AlreadyClaimed", "True"}}));
    EXPECT_EQ(s.Call(token, "ClaimReward", {{"ItemInstance", "NOPE"}})["status"], 404);
}

TEST(EconomyFunctions, APictureOfThisServerIsKeptByPlaceholderAndServedAtTheCurrentAddress) {
    test::EconomyServer s;
    const std::string token = s.SignIn("winner");
    const std::string own = s.baseUrl();
    (void)Grant(s, token, "Premio Trivolta",
                {"ImagenPremio=" + own + "/pictures/prize.png", "LinkQR=https://example.org/qr.png"});
    {
        // The row is read straight from the store, since the inventory would show the address
        // already filled in. One grant was made, so the query needs no filter.
        auto tx = s.context().store().Begin(server::TxMode::Read);
        const json stored = json::parse(tx->QueryOne("SELECT custom_data FROM item_instances")->Text(0));
        EXPECT_EQ(stored["ImagenPremio"], "{{BASE_URL}}/pictures/prize.png");
    }
    EXPECT_EQ(
        s.Inventory(token)["Inventory"][0]["CustomData"],
        (json{{"ImagenPremio", own + "/pictures/prize.png"}, {"LinkQR", "https://example.org/qr.png"}}));
}

TEST(EconomyFunctions, ConsumingATrophyRemovesItAndCreditsItsMedal) {
    test::EconomyServer s;
    const std::string token = s.SignIn("medals");
    // The positions sit on both sides of each limit: up to 100 earns MO, 101 to 500 MP, and beyond
    // that MB. A negative position also falls to MB instead of counting as a top place.
    const std::pair<const char*, const char*> cases[] = {{"1", "MO"},   {"100", "MO"}, {"101", "MP"},
                                                         {"500", "MP"}, {"501", "MB"}, {"-3", "MB"}};
    std::map<std::string, int64_t> expected = {{"MO", 0}, {"MP", 0}, {"MB", 0}};
    for (const auto& [position, medal] : cases) {
        const std::string id = Grant(s, token, "Trofeo Leaderboard",
                                     {std::string("Position=") + position, "LeadeboardName=Trivolta"});
        ASSERT_EQ(s.Call(token, "ConsumeItem", {{"ItemId", id}, {"Amount", 1}}), nullptr);
        ++expected[medal];
        // All three medals are compared each time, so a credit to the wrong one shows as well as a
        // missing one.
        for (const auto& [code, count] : expected)
            EXPECT_EQ(s.Balance(token, code), count) << position << " " << code;
        // A second use of the same trophy finds no instance, so it cannot earn another medal.
        EXPECT_EQ(s.Call(token, "ConsumeItem", {{"ItemId", id}, {"Amount", 1}})["status"], 404);
    }
    EXPECT_EQ(s.Inventory(token)["Inventory"], json::array());
    // A prize consumed earns no medal.
    const std::string prize = Grant(s, token, "Premio Trivolta", {"Position=1"});
    ASSERT_EQ(s.Call(token, "ConsumeItem", {{"ItemId", prize}, {"Amount", 1}}), nullptr);
    // Still the two from positions 1 and 100, although the prize carried Position=1: the kind of
    // item decides, not its data.
    EXPECT_EQ(s.Balance(token, "MO"), 2);
}

TEST(EconomyFunctions, BorrarCuentaLeavesNothingBehind) {
    test::EconomyServer s;
    const std::string token = s.SignIn("leaving", "Adiós");
    const std::string stays = s.SignIn("staying", "Hola");
    // Taken before the erasure, after which the token is refused.
    const int64_t rowId = s.RowId(token);
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    (void)s.Score(token, "Trivolta", {1}, {1});
    (void)s.Call(token, "SetScoreWithoutTickets", {{"Leaderboardname", "Café Aurora"}, {"Playerscore", 0}});
    (void)s.Call(token, "AddTicketReward", {{"Leaderboardname", "Café Aurora"}});
    (void)s.Call(token, "UpdateInternalData", {{"idKey", "Terms"}, {"idValue", 1}});
    (void)Grant(s, token, "Premio Trivolta", {"Code=X"});
    (void)s.Call(stays, "SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}});
    // Makes sure there is something to erase; otherwise the zero below would prove nothing.
    ASSERT_GT(s.RowsOfPlayer(rowId), 5);

    const json page = {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 7}};
    ASSERT_EQ(s.Post("/game/FetchLeaderboard", page, token).status, 200);  // its session checked, and held

    ASSERT_EQ(s.Call(token, "BorrarCuenta"), nullptr);
    EXPECT_EQ(s.RowsOfPlayer(rowId), 0);
    EXPECT_EQ(s.Post("/game/FetchAccountInfo", json::object(), token).status, 401);
    EXPECT_EQ(s.Post("/game/FetchLeaderboard", page, token).status, 401);
    EXPECT_EQ(s.Call(token, "JugarTrivolta")["status"], 401);  // its writes' session was held too
    // The erased player must leave the ranking as well as the tables, so the remaining player
    // stands alone at position 0.
    const json board = s.Board(stays, "Trivolta", 0, 7)["Leaderboard"];
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["DisplayName"], "Hola");
    EXPECT_EQ(board[0]["Position"], 0);
}

// Calls of one batch share its transaction: a call after an erasure in the same transaction finds
// the player's session gone, though a write of a moment before held it.
TEST(EconomyFunctions, ACallAfterAnErasureInItsOwnTransactionIsRefused) {
    test::EconomyServer s;
    const std::string token = s.SignIn("leaving", "Adiós");
    // This write is what makes the server hold the session that the erasure must override.
    ASSERT_EQ(s.Call(token, "JugarTrivolta"), true);
    auto& context = s.context();
    const std::string digest = server::Sessions::Digest(token);
    auto tx = context.store().Begin(server::TxMode::Write);
    const server::Session session = context.sessions().RequireForWrite(*tx, token, digest);
    // The handler is called directly with the open transaction, so the erasure is not yet
    // committed when the session is required again.
    server::FunctionCall erase{session.playerId, session.publicId,   json::object(), *tx,
                               context,          context.NowMillis()};
    (void)context.functions().Find("BorrarCuenta")->handler(erase);
    // The refusal arrives as an exception, so reaching the line after the call is itself the
    // failure.
    try {
        (void)context.sessions().RequireForWrite(*tx, token, digest);
        ADD_FAILURE() << "the erased player's session answered";
    } catch (const server::ApiError& e) {
        EXPECT_EQ(e.status(), 401);
    }
}

}  // namespace
