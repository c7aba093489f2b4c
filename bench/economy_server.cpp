// The economy inside a real trivia-server: one scored game in process, a leaderboard page of 7 and
// an around-the-player entry at 1,000,000 ranked players over loopback beside a Redis round trip on
// the same scores, and whole games ("JugarTrivolta" then "NewScoreSystem") from 1, 16 and 64
// concurrent keep-alive clients beside a bare server's floor for the same requests.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "bench/tools/BareHttpServer.h"
#include "bench/tools/RawHttpClient.h"
#include "bench/tools/RedisProcess.h"
#include "server/TriviaServer.h"
#include "server/core/FunctionRegistry.h"
#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/game/economy/Games.h"
#include "server/store/SqliteStore.h"
#include "server/store/WriteBatcher.h"

namespace {

using nlohmann::json;

constexpr int64_t kPlayers = 1'000'000;

std::string TempDb(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "trivia-economy-bench";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

std::unique_ptr<server::TriviaServer> Start(const std::string& db, int threads) {
    server::TriviaServerOptions options;
    options.dbPath = db;
    options.picturesDir = "";
    options.threads = threads;
    options.quiet = true;
    auto trivia = std::make_unique<server::TriviaServer>(options);
    trivia->StartThread();
    return trivia;
}

std::string SignIn(httplib::Client& client, const std::string& id) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = client.Post("/game/SignInWithCustomId", json{{"customId", id}, {"createAccount", true}}.dump(),
                         "application/json");
    if (!r)
        throw std::runtime_error(
            "sign-in failed: " + httplib::to_string(r.error()) + " after " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()));
    return json::parse(r->body)["sessionToken"];
}

json Post(httplib::Client& client, const std::string& token, const std::string& path, const json& body) {
    auto r = client.Post(path.c_str(), {{"X-Session-Token", token}}, body.dump(), "application/json");
    if (!r || r->status != 200) throw std::runtime_error("request failed: " + path);
    return json::parse(r->body);
}

const json kGame = {{"functionName", "NewScoreSystem"},
                    {"functionParameter",
                     {{"Leaderboardname", "Trivolta"},
                      {"Racha", {1, 2, 3, 1, 2, 1, 2, 3, 4, 5}},
                      {"Tiempo", {12.5, 9.1, 3.3, 14.0, 7.7, 1.2, 5.5, 8.8, 10.1, 2.2}}}}};

void GiveTickets(server::ServerContext& context, int64_t amount) {
    auto tx = context.store().Begin(server::TxMode::Write);
    tx->Execute("UPDATE currencies SET amount = ? WHERE code = 'TK'", {amount});
    tx->Commit();
}

// "NewScoreSystem" in process: the handler in its write transaction with the commit and the ranking
// update, each on a freshly opened game (the opening upsert is inside the timing).
void BM_NewScoreSystemInProcess(benchmark::State& state) {
    auto trivia = Start(TempDb("score.db"), 4);
    httplib::Client client("127.0.0.1", trivia->port());
    const std::string token = SignIn(client, "scorer");
    auto& context = trivia->context();
    const auto* function = context.functions().Find("NewScoreSystem");
    auto tx0 = context.store().Begin(server::TxMode::Read);
    const int64_t playerId = tx0->QueryOne("SELECT id FROM players")->Int(0);
    const std::string publicId = tx0->QueryOne("SELECT public_id FROM players")->Text(0);
    tx0.reset();
    const json args = kGame["functionParameter"];
    for (auto _ : state) {
        auto tx = context.store().Begin(server::TxMode::Write);
        server::Games::Open(*tx, playerId, "Trivolta", context.NowMillis());
        server::FunctionCall call{playerId, publicId, args, *tx, context, context.NowMillis()};
        benchmark::DoNotOptimize(function->handler(call));
        tx->Commit();
        for (auto& done : call.afterCommit) done();
    }
}
BENCHMARK(BM_NewScoreSystemInProcess)->Unit(benchmark::kMicrosecond);

// A server whose "Trivolta" season ranks 1,000,000 players, loaded from the store at start.
struct Million {
    std::unique_ptr<server::TriviaServer> trivia;
    std::string token;

    Million() {
        const std::string db = TempDb("million.db");
        { auto first = Start(db, 2); }  // creates and migrates the schema
        {
            server::SqliteStore store(db, 1);
            auto tx = store.Begin(server::TxMode::Write);
            // The season starts in 2100, so that no weekly change ends it while the benchmark runs:
            // one that started at time 0 is long past its weekly end (the server would close it,
            // granting a million trophies), and one started now ends at the next weekly moment.
            tx->Execute(
                "INSERT OR IGNORE INTO statistics (name, current_version, season_started_ms) VALUES "
                "('Trivolta', 0, ?)",
                {int64_t{4'102'444'800'000}});
            std::mt19937_64 random(1);
            for (int64_t i = 1; i <= kPlayers; ++i) {
                tx->Execute(
                    "INSERT INTO players (id, public_id, display_name, created_ms) VALUES (?, ?, ?, 0)",
                    {i, "P" + std::to_string(i), "Jugador " + std::to_string(i)});
                tx->Execute(
                    "INSERT INTO statistic_values (statistic, version, player_id, value, reached_seq, "
                    "updated_ms) "
                    "VALUES ('Trivolta', 0, ?, ?, ?, 0)",
                    {i, static_cast<int64_t>(random() % 50'000), i});
            }
            tx->Commit();
        }
        trivia = Start(db, 4);
        httplib::Client client("127.0.0.1", trivia->port());
        token = SignIn(client, "reader");
        // The reader is ranked somewhere in the middle.
        GiveTickets(trivia->context(), 100);
        Post(client, token, "/game/CallServerFunction", {{"functionName", "JugarTrivolta"}});
        Post(client, token, "/game/CallServerFunction", kGame);
    }
};

Million& Board() {
    static Million million;
    return million;
}

// Whether the board read still is the season the set-up made (version 0, every player on it).
bool SameBoard(bench::RawHttpClient& client, const std::string& request) {
    const json reply = json::parse(client.Send(request));
    return reply["Version"] == 0 && !reply["Leaderboard"].empty();
}

// Both through a lean client (bench::RawHttpClient), as the Redis round trip below goes through hiredis.
void BM_LeaderboardPageOf7Loopback(benchmark::State& state) {
    auto& m = Board();
    bench::RawHttpClient client(m.trivia->port());
    std::mt19937_64 random(2);
    std::vector<std::string> requests;
    for (int i = 0; i < 1024; ++i) {
        const int start = static_cast<int>(random() % (kPlayers - 7));
        requests.push_back(bench::RawHttpClient::PostBytes(
            "/game/FetchLeaderboard", m.token,
            json{{"statisticName", "Trivolta"}, {"startPosition", start}, {"maxResultsCount", 7}}.dump()));
    }
    if (json::parse(client.Send(requests[0]))["Leaderboard"].size() != 7)
        state.SkipWithError("not a page of 7");
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(client.Send(requests[i++ % requests.size()]).size());
    if (!SameBoard(client, requests[0])) state.SkipWithError("the board changed during the run");
}
BENCHMARK(BM_LeaderboardPageOf7Loopback)->Unit(benchmark::kMicrosecond);

void BM_AroundPlayerLoopback(benchmark::State& state) {
    auto& m = Board();
    bench::RawHttpClient client(m.trivia->port());
    const std::string request =
        bench::RawHttpClient::PostBytes("/game/FetchLeaderboardAroundPlayer", m.token,
                                        json{{"statisticName", "Trivolta"}, {"maxResultsCount", 1}}.dump());
    if (json::parse(client.Send(request))["Leaderboard"].size() != 1)
        state.SkipWithError("the reader has no entry");
    for (auto _ : state) benchmark::DoNotOptimize(client.Send(request).size());
    if (!SameBoard(client, request)) state.SkipWithError("the board changed during the run");
}
BENCHMARK(BM_AroundPlayerLoopback)->Unit(benchmark::kMicrosecond);

// The yardstick of the two above: a Redis server of this machine (started here in a temporary
// folder) holding the same 1,000,000 scores in a sorted set, one ZREVRANGE of 7 per round trip.
void BM_RedisPageOf7RoundTrip(benchmark::State& state) {
    static bench::RedisProcess redis(kPlayers);
    if (!redis.ok()) return state.SkipWithError("redis-server is not available");
    std::mt19937_64 random(2);
    for (auto _ : state) {
        const int start = static_cast<int>(random() % (kPlayers - 7));
        benchmark::DoNotOptimize(redis.PageOf7(start));
    }
}
BENCHMARK(BM_RedisPageOf7RoundTrip)->Unit(benchmark::kMicrosecond);

// Whole games over loopback: every thread is one keep-alive client with its own account; one game
// is "JugarTrivolta" then "NewScoreSystem", two HTTP requests and two SQLite write transactions.
struct Arena {
    std::unique_ptr<server::TriviaServer> trivia = Start(TempDb("games.db"), 64);
};

Arena& Games() {
    static Arena arena;
    return arena;
}

void BM_WholeGamesLoopback(benchmark::State& state) {
    auto& arena = Games();
    httplib::Client client("127.0.0.1", arena.trivia->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string token = SignIn(client, "player-" + std::to_string(state.thread_index()));
    {
        // Asked before the write transaction opens: a request to the server while this thread holds
        // the write lock would wait for a route that waits for the lock.
        const std::string publicId =
            Post(client, token, "/game/FetchAccountInfo", json::object())["accountInfo"]["PlayerId"];
        auto tx = arena.trivia->context().store().Begin(server::TxMode::Write);
        tx->Execute(
            "UPDATE currencies SET amount = 1000000000 WHERE code = 'TK' AND player_id = "
            "(SELECT id FROM players WHERE public_id = ?)",
            {publicId});
        tx->Commit();
    }
    // The loop's requests go through the lean client, as the floor's below do.
    bench::RawHttpClient lean(arena.trivia->port());
    const std::string open = bench::RawHttpClient::PostBytes("/game/CallServerFunction", token,
                                                             json{{"functionName", "JugarTrivolta"}}.dump());
    const std::string score =
        bench::RawHttpClient::PostBytes("/game/CallServerFunction", token, kGame.dump());
    for (auto _ : state) {
        if (lean.Send(open).find("\"functionResult\":true") == std::string::npos)
            state.SkipWithError("no tickets");
        benchmark::DoNotOptimize(lean.Send(score).size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGamesLoopback)
    ->Threads(1)
    ->Threads(16)
    ->Threads(64)
    ->UseRealTime()
    ->MinWarmUpTime(3.0)
    ->MinTime(3.0);

// The floor of the same run: the same clients and requests against a bare server that answers each
// with the bytes of a scored game's reply.
void BM_WholeGamesBareFloor(benchmark::State& state) {
    static bench::BareHttpServer bare(R"({"functionResult":{"Puntos":1234,"Record":true}})",
                                      "application/json; charset=utf-8", 3);
    bench::RawHttpClient lean(bare.port());
    const std::string token(64, 'a');
    const std::string open = bench::RawHttpClient::PostBytes("/game/CallServerFunction", token,
                                                             json{{"functionName", "JugarTrivolta"}}.dump());
    const std::string score =
        bench::RawHttpClient::PostBytes("/game/CallServerFunction", token, kGame.dump());
    for (auto _ : state) {
        benchmark::DoNotOptimize(lean.Send(open).size());
        benchmark::DoNotOptimize(lean.Send(score).size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGamesBareFloor)->Threads(64)->UseRealTime()->MinWarmUpTime(3.0)->MinTime(3.0);

}  // namespace

namespace {

// The same games with the HTTP layer left out: each thread runs the two calls as the route does
// (token hashed and event serialised first; session check, event and handler in the group commit),
// to show the server's own write capacity: the ceiling of the loopback figures above.
void BM_WholeGamesInProcess(benchmark::State& state) {
    auto& arena = Games();
    auto& context = arena.trivia->context();
    httplib::Client client("127.0.0.1", arena.trivia->port());
    const std::string token = SignIn(client, "direct-" + std::to_string(state.thread_index()));
    {
        const std::string publicId =
            Post(client, token, "/game/FetchAccountInfo", json::object())["accountInfo"]["PlayerId"];
        auto tx = context.store().Begin(server::TxMode::Write);
        tx->Execute(
            "UPDATE currencies SET amount = 1000000000 WHERE code = 'TK' AND player_id = "
            "(SELECT id FROM players WHERE public_id = ?)",
            {publicId});
        tx->Commit();
    }
    auto call = [&](const std::string& name, const json& args) {
        json result;
        std::vector<std::function<void()>> afterCommit;
        const std::string digest = server::Sessions::Digest(token);
        std::string event = server::ServerContext::EventText({{"functionName", name}, {"argument", args}});
        context.writes().Run([&](server::Transaction& tx) {
            const auto session = context.sessions().RequireForWrite(tx, token, digest);
            server::FunctionCall c{session.playerId, session.publicId,   args, tx,
                                   context,          context.NowMillis()};
            context.RecordEventText(tx, session.playerId, "server_function_called", event);
            result = context.functions().Find(name)->handler(c);
            afterCommit = std::move(c.afterCommit);
        });
        for (auto& done : afterCommit) done();
        return result;
    };
    const json game = kGame["functionParameter"];
    for (auto _ : state) {
        if (call("JugarTrivolta", json::object()) != true) state.SkipWithError("no tickets");
        benchmark::DoNotOptimize(call("NewScoreSystem", game));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGamesInProcess)->Threads(16)->UseRealTime()->MinWarmUpTime(3.0)->MinTime(3.0);

}  // namespace
