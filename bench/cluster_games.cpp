// The deployment of many processes: whole games (open + score, 10 answers) per second from 64
// keep-alive clients through HAProxy, on 1, 2 and 4 trivia-server processes over one PostgreSQL
// (durable settings) and one Redis, each a real process of the release build.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "server/store/OpenStore.h"
#include "support/PostgresCluster.h"
#include "support/RedisProcess.h"
#include "support/ServerCluster.h"

namespace {

using nlohmann::json;

const json kGame = {{"functionName", "NewScoreSystem"},
                    {"functionParameter",
                     {{"Leaderboardname", "Trivolta"},
                      {"Racha", {1, 2, 3, 1, 2, 1, 2, 3, 4, 5}},
                      {"Tiempo", {12.5, 9.1, 3.3, 14.0, 7.7, 1.2, 5.5, 8.8, 10.1, 2.2}}}}};

// The order of the members matters. The database is created through postgres, which must therefore
// be initialised first, and destruction runs backwards, so the servers stop before the Redis and
// PostgreSQL they use.
struct Deployment {
    std::unique_ptr<test::PostgresCluster> postgres = test::PostgresCluster::StartOwn(true);
    std::unique_ptr<test::RedisProcess> redis = test::RedisProcess::Start();
    std::string db = postgres->NewDatabase();
    std::unique_ptr<test::ServerCluster> servers;
    int processes = 0;
};

// One deployment at a time, so that the runs with fewer processes leave the cores to the next.
Deployment& Deploy(int processes) {
    static std::unique_ptr<Deployment> current;
    if (!current || current->processes != processes) {
        // The old deployment is torn down first, because make_unique on the next line finishes
        // before its result is assigned; without this reset both deployments would run at once for
        // a while.
        current.reset();
        current = std::make_unique<Deployment>();
        test::ServerClusterOptions options;
        options.serverBinary = TRIVIA_SERVER_BIN;
        options.db = current->db;
        options.redis = current->redis->url();
        options.processes = processes;
        options.threads = 64;
        current->servers = std::make_unique<test::ServerCluster>(options);
        // Set last on purpose: if starting the servers throws, the count stays 0, matches no
        // request, and the next call builds a new deployment.
        current->processes = processes;
    }
    return *current;
}

json Post(httplib::Client& client, const std::string& token, const std::string& path, const json& body) {
    httplib::Headers headers;
    // Signing in happens before there is a token, so an empty one sends no session header.
    if (!token.empty()) headers.emplace("X-Session-Token", token);
    auto r = client.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!r || r->status != 200) throw std::runtime_error("request failed: " + path);
    return json::parse(r->body);
}

// Guards the deployment pointer, which thread 0 writes and all 64 threads read.
std::mutex setup;
Deployment* deployment = nullptr;

void BM_ClusterWholeGames(benchmark::State& state) {
    if (state.thread_index() == 0) {
        std::lock_guard lock(setup);
        deployment = &Deploy(static_cast<int>(state.range(0)));
    }
    // Google Benchmark starts every thread's loop together; the set-up above ends before.
    while (true) {
        // Thread 0 holds the lock for the whole set-up, so the others either block here or still
        // see the previous deployment. Going from 1 process to 2, they read 1, find it unequal to
        // 2 and try again, and never touch the old deployment while it is being destroyed.
        std::lock_guard lock(setup);
        if (deployment && deployment->processes == state.range(0)) break;
    }
    httplib::Client client("127.0.0.1", deployment->servers->balancerPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Each thread plays its own account, for example p2-17 for thread 17 on two processes.
    const std::string id = "p" + std::to_string(state.range(0)) + "-" + std::to_string(state.thread_index());
    const std::string token = Post(client, "", "/game/SignInWithCustomId",
                                   {{"customId", id}, {"createAccount", true}})["sessionToken"];
    {
        const std::string publicId =
            Post(client, token, "/game/FetchAccountInfo", json::object())["accountInfo"]["PlayerId"];
        // The servers are separate processes, so the tickets are written straight into their
        // database. The block closes this connection before the timed loop starts.
        auto store = server::OpenStore(deployment->db, 1);
        auto tx = store->Begin(server::TxMode::Write);
        tx->Execute(
            "UPDATE currencies SET amount = 1000000000 WHERE code = 'TK' AND player_id = "
            "(SELECT id FROM players WHERE public_id = ?)",
            {publicId});
        tx->Commit();
    }
    for (auto _ : state) {
        if (Post(client, token, "/game/CallServerFunction",
                 {{"functionName", "JugarTrivolta"}})["functionResult"] != true) {
            state.SkipWithError("no tickets");
            // A range-based loop does not end by itself after SkipWithError, so it is left
            // explicitly.
            break;
        }
        benchmark::DoNotOptimize(Post(client, token, "/game/CallServerFunction", kGame));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClusterWholeGames)->Arg(1)->Arg(2)->Arg(4)->Threads(64)->UseRealTime()->MinTime(5.0);

}  // namespace
