// Many trivia-server processes on one PostgreSQL database and one Redis, behind HAProxy: every
// part a real process, started here in temporary folders.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/store/OpenStore.h"
#include "support/PostgresCluster.h"
#include "support/RedisProcess.h"
#include "support/ServerCluster.h"

namespace {

using nlohmann::json;

// Ten rounds, with one entry for each in both arrays. Every scored game sends this same content,
// so games are worth equal points, which the tests on ties and on doubled totals rely on.
const json kGame = {{"Leaderboardname", "Trivolta"},
                    {"Racha", {1, 2, 3, 1, 2, 1, 2, 3, 4, 5}},
                    {"Tiempo", {12.5, 9.1, 3.3, 14.0, 7.7, 1.2, 5.5, 8.8, 10.1, 2.2}}};

// Status 0 means that no HTTP response came at all, as when the connection broke; the body is then
// null.
struct Reply {
    int status = 0;
    json body;
};

// Sends JSON and never throws on a bad answer: with exceptions turned off, text that does not
// parse becomes a discarded value. That matters in the player threads, where an escaping exception
// would end the whole test program. An empty token sends no session header.
Reply Post(httplib::Client& client, const std::string& path, const json& body,
           const std::string& token = "") {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("X-Session-Token", token);
    auto r = client.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false)};
}

// Each thread in these tests makes its own client. A timeout reaches Post as a missing response,
// thus as status 0, so the read limit is long enough to let a slow server answer with a real
// status.
std::unique_ptr<httplib::Client> Client(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    return client;
}

// Creates the account if needed. A reply object without a token gives an empty string, which Post
// then treats as not signed in.
std::string SignIn(httplib::Client& client, const std::string& id) {
    return Post(client, "/game/SignInWithCustomId", {{"customId", id}, {"createAccount", true}})
        .body.value("sessionToken", "");
}

// A null argument leaves functionParameter out of the request instead of sending null.
Reply Call(httplib::Client& client, const std::string& token, const std::string& name,
           const json& argument = nullptr) {
    json body = {{"functionName", name}};
    if (!argument.is_null()) body["functionParameter"] = argument;
    return Post(client, "/game/CallServerFunction", body, token);
}

// Points of a scored game: the sum of the reply's numbers.
int64_t Points(const Reply& scored) {
    int64_t total = 0;
    // The reply must hold functionResult, since the lookup on a const JSON value does not create a
    // missing key. Members that are not numbers are skipped: {"x": 100, "y": 20, "z": "text"}
    // would give 120.
    for (const auto& [key, value] : scored.body["functionResult"].items()) {
        if (value.is_number()) total += value.get<int64_t>();
    }
    return total;
}

// The parts of one deployment: a database in the run's PostgreSQL cluster (or a cluster of the
// test's own), a Redis, and the servers with the balancer.
class ClusterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Evaluated left to right, so Redis starts only when there is a PostgreSQL cluster, and
        // redis_ is set as part of the condition. Skipping in SetUp keeps the test body from
        // running, so the bodies can use redis_ without a check.
        if (!test::PostgresCluster::Shared() || !(redis_ = test::RedisProcess::Start()) ||
            access("/usr/sbin/haproxy", X_OK) != 0) {
            GTEST_SKIP() << "PostgreSQL, Redis or HAProxy is not installed";
        }
    }
    // Each test calls this first, as cluster_ is null until then. Without a db the test gets a new
    // database in the shared cluster, so players and scores of other tests do not show on its
    // board.
    void Start(int processes, std::string db = {}) {
        db_ = db.empty() ? test::PostgresCluster::Shared()->NewDatabase() : std::move(db);
        test::ServerClusterOptions options;
        options.serverBinary = TRIVIA_SERVER_BIN;
        options.db = db_;
        options.redis = redis_->url();
        options.processes = processes;
        options.threads = 16;
        cluster_ = std::make_unique<test::ServerCluster>(options);
    }
    // Opens the database directly, past the servers and Redis, so a test can check what was really
    // stored.
    std::unique_ptr<server::Store> Store() const { return server::OpenStore(db_, 2); }
    // Asks the server which player the token belongs to, then sets the balance in the database. It
    // is an UPDATE, so the player must already have a TK row; without one nothing changes and no
    // error is raised. Process 0 must be running.
    void SetTickets(const std::string& token, int64_t amount) {
        auto client = Client(cluster_->port(0));
        const std::string id =
            Post(*client, "/game/FetchAccountInfo", json::object(), token).body["accountInfo"]["PlayerId"];
        auto store = Store();
        auto tx = store->Begin(server::TxMode::Write);
        tx->Execute(
            "UPDATE currencies SET amount = ? WHERE code = 'TK' AND player_id = (SELECT id FROM players "
            "WHERE public_id = ?)",
            {amount, id});
        tx->Commit();
    }
    // The join on current_version leaves out values from earlier versions of the board. A player
    // without a row counts as 0.
    int64_t StoredValue(const std::string& publicId) const {
        auto store = Store();
        auto row = store->Begin(server::TxMode::Read)
                       ->QueryOne(
                           "SELECT v.value FROM statistic_values v JOIN players p ON p.id = v.player_id "
                           "JOIN statistics s ON s.name = v.statistic AND s.current_version = v.version "
                           "WHERE p.public_id = ? AND v.statistic = 'Trivolta'",
                           {publicId});
        return row ? row->Int(0) : 0;
    }
    // Every entry of the main board, in order: [position, player, value].
    json Board(httplib::Client& client, const std::string& token) {
        json all = json::array();
        // Reads pages of 100 until one comes back short. With 250 entries the pages hold 100, 100
        // and 50; with exactly 200 a third, empty page ends the loop.
        for (int start = 0;; start += 100) {
            auto r = Post(client, "/game/FetchLeaderboard",
                          {{"statisticName", "Trivolta"}, {"startPosition", start}, {"maxResultsCount", 100}},
                          token);
            // Hands back the error body in place of the array, so that a comparison of boards
            // fails and prints what the server said.
            if (r.status != 200) return r.body;
            for (const auto& e : r.body["Leaderboard"])
                all.push_back({e["Position"], e["PlayerId"], e["StatValue"]});
            if (r.body["Leaderboard"].size() < 100) return all;
        }
    }

    // Members are destroyed in reverse order, so the servers go before the Redis they are
    // connected to.
    std::unique_ptr<test::RedisProcess> redis_;
    std::string db_;
    std::unique_ptr<test::ServerCluster> cluster_;
};

TEST_F(ClusterTest, AGameOpenedOnOneProcessIsScoredOnAnother) {
    Start(2);
    auto a = Client(cluster_->port(0));
    auto b = Client(cluster_->port(1));
    const std::string token = SignIn(*a, "traveller");
    ASSERT_EQ(Call(*a, token, "JugarTrivolta").body["functionResult"], true);
    // The entry was paid on the other process, so this one can score the game only from state that
    // both share.
    const Reply scored = Call(*b, token, "NewScoreSystem", kGame);
    ASSERT_EQ(scored.status, 200);
    const int64_t points = Points(scored);
    EXPECT_GT(points, 0);
    // The board on the first process shows the score the second one wrote, and the repeat is the
    // same game's points, not a second game.
    EXPECT_EQ(Points(Call(*a, token, "NewScoreSystem", kGame)), points);
    auto around = Post(*a, "/game/FetchLeaderboardAroundPlayer",
                       {{"statisticName", "Trivolta"}, {"maxResultsCount", 1}}, token);
    ASSERT_EQ(around.body["Leaderboard"].size(), 1u);
    EXPECT_EQ(around.body["Leaderboard"][0]["StatValue"], points);
    // One entry at five tickets leaves ten; sending the score a second time cost nothing.
    EXPECT_EQ(Post(*b, "/game/FetchInventory", json::object(), token).body["VirtualCurrency"]["TK"], 10);
}

TEST_F(ClusterTest, ConcurrentTicketSpendsOverThreeProcessesSpendExactlyTheBalance) {
    Start(3);
    auto first = Client(cluster_->port(0));
    const std::string token = SignIn(*first, "spender");
    SetTickets(token, 52);  // ten games of five, two tickets left over
    std::atomic<int> started{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    // 32 tries against 52 tickets: ten pay five each, 22 are refused, and 52 - 50 = 2 remain.
    // Taking i modulo 3 gives the processes 11, 11 and 10 tries, so the spends compete across
    // processes as well as inside one.
    for (int i = 0; i < 32; ++i) {
        threads.emplace_back([&, i] {
            auto client = Client(cluster_->port(i % 3));
            const Reply r = Call(*client, token, "JugarTrivolta");
            // A refusal is a normal 200 with false. Errors land in neither counter, so the exact
            // totals below also prove that no request failed.
            if (r.status == 200 && r.body["functionResult"] == true) ++started;
            if (r.status == 200 && r.body["functionResult"] == false) ++refused;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(started, 10);
    EXPECT_EQ(refused, 22);
    EXPECT_EQ(Post(*first, "/game/FetchInventory", json::object(), token).body["VirtualCurrency"]["TK"], 2);
}

// Players play through the balancer while one server is killed: the balancer sends later requests
// to the others, and every game a client saw acknowledged is in PostgreSQL and on the board.
TEST_F(ClusterTest, AProcessKilledUnderLoadLosesNoAcknowledgedGame) {
    Start(3);
    constexpr int kPlayers = 12;
    std::vector<std::string> tokens(kPlayers), ids(kPlayers);
    {
        auto client = Client(cluster_->balancerPort());
        for (int p = 0; p < kPlayers; ++p) {
            tokens[p] = SignIn(*client, "load-" + std::to_string(p));
            // Enough for 200,000 games at five tickets, so a refused entry cannot come from an
            // empty balance during the run.
            SetTickets(tokens[p], 1'000'000);
            ids[p] = Post(*client, "/game/FetchAccountInfo", json::object(), tokens[p])
                         .body["accountInfo"]["PlayerId"];
        }
    }
    // Each thread touches only the elements at its own index, and the test reads them after the
    // joins, so these vectors need no lock.
    std::vector<int64_t> acknowledged(kPlayers, 0);
    std::vector<int> failedAfterKill(kPlayers, 0), doneAfterKill(kPlayers, 0);
    std::atomic<bool> killed{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            auto client = Client(cluster_->balancerPort());
            while (!stop) {
                // Read before the game starts, so one already under way at the kill counts neither
                // as done nor as failed afterwards.
                const bool after = killed;
                const Reply opened = Call(*client, tokens[p], "JugarTrivolta");
                // When the entry fails, the score is not sent and the empty Reply with status 0
                // marks the whole game as failed.
                const Reply scored =
                    opened.status == 200 ? Call(*client, tokens[p], "NewScoreSystem", kGame) : Reply{};
                // Without a new entry the server would repeat the previous game's points, and
                // adding those would claim more than was played.
                if (scored.status == 200 && opened.body["functionResult"] == true)
                    acknowledged[p] += Points(scored);
                if (after) (scored.status == 200 ? doneAfterKill[p] : failedAfterKill[p])++;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    cluster_->Kill(1);
    // Set after Kill returns, so games counted as after the kill really began with the process
    // gone.
    killed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // The threads look at this between games, so each finishes its current one and its counters
    // are complete at the join.
    stop = true;
    for (auto& t : players) t.join();

    int done = 0, failed = 0;
    for (int p = 0; p < kPlayers; ++p) {
        done += doneAfterKill[p];
        failed += failedAfterKill[p];
    }
    // Only requests in flight at the kill may fail.
    EXPECT_GT(done, 10 * kPlayers);
    // Twelve failures over twelve players: one lost request each, on average.
    EXPECT_LE(failed, kPlayers);
    auto client = Client(cluster_->balancerPort());
    const json board = Board(*client, tokens[0]);
    std::map<std::string, int64_t> onBoard;
    // Turns the rows [position, player, value] into values by player. A player missing from the
    // board reads as 0 below and fails, because every acknowledged sum must be above 0.
    for (const auto& e : board) onBoard[e[1]] = e[2];
    for (int p = 0; p < kPlayers; ++p) {
        EXPECT_GT(acknowledged[p], 0);
        // At least, not equal: a score may be stored although its reply was lost, and the client
        // then never counted it.
        EXPECT_GE(StoredValue(ids[p]), acknowledged[p]) << p;
        EXPECT_GE(onBoard[ids[p]], acknowledged[p]) << p;
    }
}

TEST_F(ClusterTest, RedisRestartedEmptyGetsItsBoardsRebuiltWithTheSameRanks) {
    Start(2);
    auto a = Client(cluster_->port(0));
    auto b = Client(cluster_->port(1));
    std::vector<std::string> tokens;
    // Player p plays 1 + p / 2 games, so 0 and 1 play one, 2 and 3 play two, 4 and 5 play three.
    // That makes three pairs with equal totals. Each player finishes before the next begins, which
    // settles who reached a value first.
    for (int p = 0; p < 6; ++p) {
        tokens.push_back(SignIn(p % 2 ? *a : *b, "ranked-" + std::to_string(p)));
        // Three players reach the same value: their order is who got there first.
        for (int game = 0; game < 1 + p / 2; ++game) {
            ASSERT_EQ(Call(*a, tokens[p], "JugarTrivolta").status, 200);
            ASSERT_EQ(Call(p % 2 ? *a : *b, tokens[p], "NewScoreSystem", kGame).status, 200);
        }
    }
    const json before = Board(*a, tokens[0]);
    ASSERT_EQ(before.size(), 6u);
    redis_->RestartEmpty();
    // Asks the process that did not serve the first reading, then the other one. Both must give
    // the same positions, players and values as before, ties included.
    EXPECT_EQ(Board(*b, tokens[0]), before);
    EXPECT_EQ(Board(*a, tokens[0]), before);
    // Positions count from zero: players 4 and 5 hold 0 and 1, then players 2 and 3 hold 2 and 3.
    // Player 3 came second to the shared value, hence position 3.
    auto around = Post(*b, "/game/FetchLeaderboardAroundPlayer",
                       {{"statisticName", "Trivolta"}, {"maxResultsCount", 2}}, tokens[3]);
    ASSERT_EQ(around.status, 200);
    // Third and fourth share a value; the one who reached it first stays ahead.
    EXPECT_EQ(around.body["Leaderboard"][0]["Position"], 3);
}

TEST_F(ClusterTest, ANameChangedThroughOneProcessShowsOnTheOthersBoardAtOnce) {
    Start(2);
    auto a = Client(cluster_->port(0));
    auto b = Client(cluster_->port(1));
    const std::string token = SignIn(*a, "renamed");
    ASSERT_EQ(Post(*a, "/game/SetDisplayName", {{"displayName", "Primero"}}, token).status, 200);
    ASSERT_EQ(Call(*a, token, "JugarTrivolta").status, 200);
    ASSERT_EQ(Call(*a, token, "NewScoreSystem", kGame).status, 200);
    const json page = {{"statisticName", "Trivolta"}, {"startPosition", 0}, {"maxResultsCount", 7}};
    const json around = {{"statisticName", "Trivolta"}, {"maxResultsCount", 1}};
    // Reads one member of the first row, through process b alone; the only player on the board is
    // that row. A failed request or an empty board gives text such as "status 503", which matches
    // no expected name and shows up in the failure message.
    auto shown = [&](const std::string& path, const json& body, const char* member) {
        auto r = Post(*b, path, body, token);
        return r.status == 200 && !r.body["Leaderboard"].empty() ? r.body["Leaderboard"][0].value(member, "")
                                                                 : "status " + std::to_string(r.status);
    };
    // Process b holds the rows it showed; the changes reach it through a.
    for (int change = 1; change <= 3; ++change) {
        const std::string name = "Nombre " + std::to_string(change);
        const std::string icon = "icono-trivo-0" + std::to_string(change);
        // This read makes b show the old name right before a changes it: "Primero" in the first
        // round, "Nombre 1" in the second. Without it, b might have nothing outdated to show.
        ASSERT_EQ(shown("/game/FetchLeaderboard", page, "DisplayName"),
                  change == 1 ? "Primero" : "Nombre " + std::to_string(change - 1));
        ASSERT_EQ(Post(*a, "/game/SetDisplayName", {{"displayName", name}}, token).status, 200);
        EXPECT_EQ(shown("/game/FetchLeaderboard", page, "DisplayName"), name);
        EXPECT_EQ(shown("/game/FetchLeaderboardAroundPlayer", around, "DisplayName"), name);
        ASSERT_EQ(Post(*a, "/game/SetAvatarUrl", {{"avatarUrl", icon}}, token).status, 200);
        // The two reads come in the opposite order from the name's, so each request gets a turn at
        // being the first after a change.
        EXPECT_EQ(shown("/game/FetchLeaderboardAroundPlayer", around, "AvatarUrl"), icon);
        EXPECT_EQ(shown("/game/FetchLeaderboard", page, "AvatarUrl"), icon);
    }
}

TEST_F(ClusterTest, PostgresRestartedAnswers503MeanwhileThenRecoversWithNothingLost) {
    // A cluster of its own, because the test stops it and the shared one also serves other tests.
    auto own = test::PostgresCluster::StartOwn();
    Start(2, own->NewDatabase());
    auto a = Client(cluster_->port(0));
    auto b = Client(cluster_->port(1));
    const std::string token = SignIn(*a, "patient");
    ASSERT_EQ(Call(*a, token, "JugarTrivolta").status, 200);
    const int64_t points = Points(Call(*b, token, "NewScoreSystem", kGame));
    ASSERT_GT(points, 0);

    own->Stop();
    // The servers must keep running and answer by themselves; a process that died or hung would
    // show as status 0.
    EXPECT_EQ(Call(*a, token, "JugarTrivolta").status, 503);
    EXPECT_EQ(Post(*b, "/game/FetchInventory", json::object(), token).status, 503);
    own->Start();
    // The first request after the restart may still meet a pooled connection that died.
    int status = 0;
    // Up to 20 tries, ending at the first 200; each failed try can use up one dead connection.
    for (int attempt = 0; attempt < 20 && status != 200; ++attempt) {
        status = Post(*b, "/game/FetchInventory", json::object(), token).status;
    }
    ASSERT_EQ(status, 200);
    // Still ten, as after the first game: the entry answered with 503 took no tickets.
    EXPECT_EQ(Post(*a, "/game/FetchInventory", json::object(), token).body["VirtualCurrency"]["TK"], 10);
    ASSERT_EQ(Call(*a, token, "JugarTrivolta").body["functionResult"], true);
    EXPECT_EQ(Points(Call(*b, token, "NewScoreSystem", kGame)), points);
    auto around = Post(*a, "/game/FetchLeaderboardAroundPlayer",
                       {{"statisticName", "Trivolta"}, {"maxResultsCount", 1}}, token);
    // The board adds games up. The second entry made the same content a new game, so the total is
    // twice the points of one.
    EXPECT_EQ(around.body["Leaderboard"][0]["StatValue"], 2 * points);
}

// A guesser gains nothing by spreading tries over the processes: every one counts the same failures.
TEST_F(ClusterTest, FailedLogInsCountOnEveryProcess) {
    Start(2);
    auto a = Client(cluster_->port(0));
    auto b = Client(cluster_->port(1));
    ASSERT_EQ(Post(*a, "/public/register",
                   {{"email", "ana@example.com"},
                    {"password", "secreto123"},
                    {"fullName", "Ana Gómez"},
                    {"phoneNumber", 5491155550000LL},
                    {"genre", "Femenino"},
                    {"DNI", 30123456},
                    {"birthday", "1990-05-17"},
                    {"province", "Córdoba"}})
                  .status,
              200);
    // Does not use Post, because the Retry-After header is needed as well as the status. No
    // response gives status 0 and an empty header.
    const auto logIn = [](httplib::Client& client, const std::string& password) {
        auto r =
            client.Post("/public/login",
                        json{{"type", "user"}, {"email", "ana@example.com"}, {"password", password}}.dump(),
                        "application/json");
        return r ? std::make_pair(r->status, r->get_header_value("Retry-After"))
                 : std::make_pair(0, std::string());
    };
    // Six wrong passwords, alternately on each process: each one alone saw three.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(logIn(i % 2 ? *b : *a, "mala-clave").first, 401) << i;
    // Uses the right password, so a 429 can only come from the lock and not from a wrong guess,
    // and it must hold on both processes.
    for (auto* client : {a.get(), b.get()}) {
        const auto locked = logIn(*client, "secreto123");
        EXPECT_EQ(locked.first, 429);
        EXPECT_FALSE(locked.second.empty());
        // The check above does not stop the test, and std::stoi throws on an empty string, hence
        // the "0". The wait is in seconds.
        EXPECT_LE(std::stoi(locked.second.empty() ? "0" : locked.second), 30);
    }
}

}  // namespace
