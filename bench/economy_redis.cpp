// Leaderboards in Redis at 1,000,000 ranked players: a page of 7 and around-the-player over
// loopback through a trivia-server on PostgreSQL + Redis, beside a bare Redis round trip
// (ZREVRANGE of 7) of the same run; and a rebuild of the board from PostgreSQL after Redis lost it.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "server/TriviaServer.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/RedisRanking.h"
#include "server/store/RedisClient.h"
#include "support/PostgresCluster.h"
#include "support/RedisProcess.h"

namespace {

using nlohmann::json;
constexpr int64_t kPlayers = 1'000'000;

// Members are destroyed in reverse order, so the client and the trivia-server go before the Redis
// and PostgreSQL they are connected to.
struct Arena {
    std::unique_ptr<test::PostgresCluster> postgres = test::PostgresCluster::StartOwn();
    std::unique_ptr<test::RedisProcess> redis = test::RedisProcess::Start();
    std::string db = postgres->NewDatabase();
    std::unique_ptr<server::TriviaServer> trivia;
    std::unique_ptr<server::RedisClient> client;
    std::string token;

    Arena() {
        {
            auto store = server::TriviaServer::OpenStore(db);
            auto tx = store->Begin(server::TxMode::Write);
            tx->Execute(
                "INSERT INTO players (public_id, created_ms) SELECT 'P' || g, 0 FROM generate_series(1, ?) g",
                {kPlayers});
            // The start time is 1 January 2100 in milliseconds, far enough ahead that the season
            // does not reach its end during a run.
            tx->Execute(
                "INSERT INTO statistics (name, current_version, season_started_ms) VALUES ('Trivolta', 0, ?)",
                {int64_t{4'102'444'800'000}});
            // Values spread like real scores, with many ties; reach orders in player order.
            tx->Execute(
                "INSERT INTO statistic_values (statistic, version, player_id, value, reached_seq, "
                "updated_ms) "
                "SELECT 'Trivolta', 0, id, (id * 7919) % 50000, id, 0 FROM players");
            // The seeded rows used their player id as reached_seq, so the sequence is moved past
            // them. After this setval the next value is 1,000,002, and a score set later ranks as
            // reached later.
            tx->Execute("SELECT setval('reach_order', ?)", {kPlayers + 1});
            tx->Commit();
        }
        server::TriviaServerOptions options;
        options.dbPath = db;
        options.redisUrl = redis->url();
        options.picturesDir = "";
        options.threads = 8;
        options.quiet = true;
        trivia = std::make_unique<server::TriviaServer>(options);  // fills Redis from PostgreSQL
        trivia->StartThread();
        client = std::make_unique<server::RedisClient>(server::RedisAddress::Parse(redis->url()), 1);
        // A plain sorted set of a million members beside the board, for ZADD's own figures.
        std::vector<std::vector<std::string>> adds;
        // 7919 shares no factor with 50,000, so the scores run through every value from 0 to
        // 49,999 and each is held by 20 members. Member 7, for example, gets 55,433 % 50,000 =
        // 5,433.
        for (int64_t i = 0; i < kPlayers; ++i) {
            adds.push_back(
                {"ZADD", "trivia:bench-zadd", std::to_string((i * 7919) % 50'000), std::to_string(i)});
            // A batch is sent only when it is full, so kPlayers must stay a multiple of 10,000;
            // here that makes 100 pipelines with nothing left over.
            if (adds.size() == 10'000) {
                (void)client->Pipeline(adds);
                adds.clear();
            }
        }
        httplib::Client http("127.0.0.1", trivia->port());
        token = json::parse(http.Post("/game/SignInWithCustomId", R"({"customId":"me","createAccount":true})",
                                      "application/json")
                                ->body)["sessionToken"];
        // BM_AroundPlayerLoopbackRedis takes an empty Leaderboard as a failure, so the player who
        // signed in is given a score first.
        auto set = json{{"functionName", "SetScoreWithoutTickets"},
                        {"functionParameter", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}}}};
        (void)http.Post("/game/CallServerFunction", {{"X-Session-Token", token}}, set.dump(),
                        "application/json");
    }
};

// The set-up runs once, in the first benchmark that asks for it, and outside its timed loop. All
// benchmarks then share the same servers and data, including the changes that earlier ones made.
Arena& Get() {
    static Arena arena;
    return arena;
}

void BM_RedisRoundTripZrevrange7(benchmark::State& state) {
    auto& arena = Get();
    std::mt19937_64 random(5);
    for (auto _ : state) {
        // The start is at most 999,992. ZREVRANGE includes both ends, so first + 6 asks for seven
        // entries and reaches at most 999,998, still inside the board.
        const auto first = random() % (kPlayers - 7);
        benchmark::DoNotOptimize(
            arena.client->Command({"ZREVRANGE", "trivia:lb:Trivolta:0", std::to_string(first),
                                   std::to_string(first + 6), "WITHSCORES"}));
    }
}
BENCHMARK(BM_RedisRoundTripZrevrange7)->Unit(benchmark::kMicrosecond);

void BM_RedisZadd(benchmark::State& state) {
    auto& arena = Get();
    std::mt19937_64 random(11);
    for (auto _ : state) {
        // The member is one of the 0 to 999,999 added in the set-up, so the command moves an
        // existing member and the set stays at a million.
        benchmark::DoNotOptimize(
            arena.client->Command({"ZADD", "trivia:bench-zadd", std::to_string(random() % 50'000),
                                   std::to_string(random() % kPlayers)}));
    }
}
BENCHMARK(BM_RedisZadd)->Unit(benchmark::kMicrosecond);

// ZADD's own time inside Redis (its command statistics), at 1,000,000 members, without the round trip.
void BM_RedisZaddServerTime(benchmark::State& state) {
    // The statistics are reset before the loop because the set-up sent a million ZADDs of its own,
    // and BM_RedisZadd may have sent more; they would otherwise count in the average.
    auto& arena = Get();
    std::mt19937_64 random(17);
    (void)arena.client->Command({"CONFIG", "RESETSTAT"});
    for (auto _ : state) {
        (void)arena.client->Command({"ZADD", "trivia:bench-zadd", std::to_string(random() % 50'000),
                                     std::to_string(random() % kPlayers)});
    }
    const std::string info = arena.client->Command({"INFO", "commandstats"}).text;
    const auto at = info.find("cmdstat_zadd:");
    // The search starts at ZADD's own entry, since every command in the reply has a usec_per_call
    // field. If the entry is missing, the counter is left out.
    const auto usec = at == std::string::npos ? std::string::npos : info.find("usec_per_call=", at);
    // 14 is the length of "usec_per_call=", so the substring starts at the number, and stod stops
    // at the first character that is not part of it.
    if (usec != std::string::npos) state.counters["zadd_usec_per_call"] = std::stod(info.substr(usec + 14));
}
// The count is fixed, so the average that Redis reports always covers 200,000 calls.
BENCHMARK(BM_RedisZaddServerTime)->Unit(benchmark::kMicrosecond)->Iterations(200'000);

void BM_LeaderboardPageOf7LoopbackRedis(benchmark::State& state) {
    auto& arena = Get();
    httplib::Client http("127.0.0.1", arena.trivia->port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    std::mt19937_64 random(7);
    for (auto _ : state) {
        // The request body is built and serialised inside the loop, so this small client cost is
        // part of the figure, beside the round trip.
        const json body = {{"statisticName", "Trivolta"},
                           {"startPosition", random() % (kPlayers - 7)},
                           {"maxResultsCount", 7}};
        auto r = http.Post("/game/FetchLeaderboard", {{"X-Session-Token", arena.token}}, body.dump(),
                           "application/json");
        if (!r || r->status != 200) state.SkipWithError("page failed");
    }
}
BENCHMARK(BM_LeaderboardPageOf7LoopbackRedis)->Unit(benchmark::kMicrosecond);

void BM_AroundPlayerLoopbackRedis(benchmark::State& state) {
    auto& arena = Get();
    httplib::Client http("127.0.0.1", arena.trivia->port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const json body = {{"statisticName", "Trivolta"}, {"maxResultsCount", 7}};
    for (auto _ : state) {
        auto r = http.Post("/game/FetchLeaderboardAroundPlayer", {{"X-Session-Token", arena.token}},
                           body.dump(), "application/json");
        // The reply is also parsed on every iteration, a client cost that the page benchmark above
        // does not have; keep this in mind when comparing the two.
        if (!r || r->status != 200 || json::parse(r->body)["Leaderboard"].empty())
            state.SkipWithError("around failed");
    }
}
BENCHMARK(BM_AroundPlayerLoopbackRedis)->Unit(benchmark::kMicrosecond);

// Redis came back empty: the board of a million players from PostgreSQL again.
void BM_RebuildMillionFromPostgres(benchmark::State& state) {
    auto& arena = Get();
    // Uses the set-up's Redis client and the running server's store, so the rebuild reads the same
    // million rows that were seeded there.
    server::RedisRanking ranking(*arena.client, arena.trivia->context().store());
    for (auto _ : state) ranking.Rebuild();
}
// A single iteration, as one rebuild already covers the whole board; the figure is one sample and
// not an average.
BENCHMARK(BM_RebuildMillionFromPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
