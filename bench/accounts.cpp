// The account API: one Argon2id verification with the stored parameters (the cost of a log-in per
// core), a whole log-in over loopback, a token refresh in process, and winner reports from 16
// concurrent keep-alive clients over loopback, each report a new player's prize.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "server/TriviaServer.h"
#include "server/accounts/AccountService.h"
#include "server/accounts/PasswordHasher.h"
#include "server/core/ServerContext.h"

namespace {

using nlohmann::json;

// The three constants depend on each other: 16 threads with 1,000 reports each use 16,000 prizes
// in a repetition, so the 96,000 seeded players last for exactly six. More repetitions need a
// larger factor in kPlayers, or BM_WinnerLoopback would report ids that were never inserted.
constexpr int kThreads = 16;
constexpr int kReportsPerThread = 1000;  // per repetition
// Players with a prize: enough for 6 repetitions of every thread's reports.
constexpr int kPlayers = kThreads * kReportsPerThread * 6;

std::string TempDb(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "trivia-accounts-bench";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // SQLite keeps recent writes in the -wal and -shm files beside the database, so they go
    // together with it; a leftover one must not meet a new database. Removing a file that does not
    // exist is no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

std::unique_ptr<server::TriviaServer> Start(const std::string& db) {
    server::TriviaServerOptions options;
    options.dbPath = db;
    options.assetsDir = "";
    options.picturesDir = "";
    options.threads = 64;
    options.quiet = true;
    auto trivia = std::make_unique<server::TriviaServer>(options);
    trivia->StartThread();
    return trivia;
}

const json kPerson = {{"email", "ana@example.com"},     {"password", "secreto123"}, {"fullName", "Ana Gómez"},
                      {"phoneNumber", 5491155550000LL}, {"genre", "Femenino"},      {"DNI", 30123456},
                      {"birthday", "1990-06-15"},       {"province", "Córdoba"}};
// The e-mail and password must stay equal to those of kPerson, because each benchmark registers
// that person and then logs in with this object.
const json kLogin = {{"type", "user"}, {"email", "ana@example.com"}, {"password", "secreto123"}};

void BM_Argon2idVerify(benchmark::State& state) {
    server::PasswordHasher hasher(1);
    // Hashed once outside the loop, so that the timing holds only Verify.
    const std::string hash = hasher.Hash("secreto123");
    for (auto _ : state) benchmark::DoNotOptimize(hasher.Verify(hash, "secreto123"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Argon2idVerify)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoginLoopback(benchmark::State& state) {
    auto trivia = Start(TempDb("login.db"));
    httplib::Client client("127.0.0.1", trivia->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    (void)client.Post("/public/register", kPerson.dump(), "application/json");
    for (auto _ : state) {
        auto r = client.Post("/public/login", kLogin.dump(), "application/json");
        if (!r || r->status != 200) state.SkipWithError("log-in failed");
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time, because the work is done on the server's threads; the CPU time of the client thread
// would leave it out.
BENCHMARK(BM_LoginLoopback)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_RefreshInProcess(benchmark::State& state) {
    auto trivia = Start(TempDb("refresh.db"));
    server::AccountService accounts(trivia->context());
    (void)accounts.Register(kPerson);
    std::string refresh = accounts.Login(kLogin, "127.0.0.1")["refreshToken"];
    // The token is carried along: each call sends the refreshToken that the call before returned,
    // and the first sends the one from the log-in.
    for (auto _ : state) refresh = accounts.Refresh(json{{"token", refresh}})["refreshToken"];
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshInProcess)->Unit(benchmark::kMicrosecond);

struct Winners {
    std::unique_ptr<server::TriviaServer> trivia;
    std::string token;
};

// One account and kPlayers players, each with one unclaimed prize.
Winners& Arena() {
    // A function-local static is built once even when 16 threads arrive together: one runs the
    // lambda and the others wait for it. The seeding therefore happens before any thread enters
    // its timed loop.
    static Winners arena = [] {
        Winners w{Start(TempDb("winners.db")), ""};
        httplib::Client client("127.0.0.1", w.trivia->port());
        (void)client.Post("/public/register", kPerson.dump(), "application/json");
        w.token = json::parse(client.Post("/public/login", kLogin.dump(), "application/json")->body)["token"];
        // One transaction holds all 192,000 inserts, so the seeding pays for a single commit.
        auto tx = w.trivia->context().store().Begin(server::TxMode::Write);
        for (int i = 0; i < kPlayers; ++i) {
            tx->Execute("INSERT INTO players (public_id, created_ms) VALUES (?, 0)",
                        {"P" + std::to_string(i)});
            // LastInsertId is read while the arguments are built, before this insert runs, so it
            // is still the id of the player row just added. The date in the custom data is day
            // first: 05-03-2026 is the 2026-03-05 that BM_WinnerLoopback reports.
            tx->Execute(
                "INSERT INTO item_instances (instance_id, player_id, item_id, display_name, custom_data, "
                "granted_ms) "
                "VALUES (?, ?, 'Premio Trivolta', 'Premio', '{\"NombreDesafio\":\"Copa 05-03-2026\"}', 0)",
                {"I" + std::to_string(i), tx->LastInsertId()});
        }
        tx->Commit();
        return w;
    }();
    return arena;
}

// Shared by the threads and the repetitions, so that every report is of a prize not reported yet.
std::atomic<int> nextPlayer{0};

void BM_WinnerLoopback(benchmark::State& state) {
    auto& arena = Arena();
    httplib::Client client("127.0.0.1", arena.trivia->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Headers headers = {{"Authorization", "Bearer " + arena.token},
                                      {"Accept", "application/json"}};
    for (auto _ : state) {
        // The atomic increment gives every report its own number, whichever thread asks: the first
        // three reports are of P0, P1 and P2, the ids that Arena inserted.
        const json body = {
            {"playfabId", "P" + std::to_string(nextPlayer++)}, {"date", "2026-03-05"}, {"user", ""}};
        auto r = client.Post("/public/winner", headers, body.dump(), "application/json");
        if (!r || r->status != 200) state.SkipWithError("report refused");
    }
    state.SetItemsProcessed(state.iterations());
}
// The iteration count is per thread and fixed. Left to choose its own count, the library could run
// past the seeded prizes.
BENCHMARK(BM_WinnerLoopback)->Threads(kThreads)->Iterations(kReportsPerThread)->UseRealTime();

}  // namespace
