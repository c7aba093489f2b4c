// The in-memory ranking loaded from SQLite at start: a board of 1,000,000 and of 10,000,000
// players, its load time, and the process's resident memory per ranked player after the load.
// The databases are made once in the temporary folder and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "server/TriviaServer.h"
#include "server/game/economy/LeaderboardIndex.h"

namespace {

std::string Database(int64_t players) {
    const auto dir = std::filesystem::temp_directory_path() / "trivia-ranking-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ("board-" + std::to_string(players) + ".db")).string();
    if (std::filesystem::exists(path + ".done")) return path;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    (void)server::TriviaServer::OpenStore(path);  // the schema
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The values alone: the board's load reads nothing else (foreign keys are off on this
    // connection, so no players are needed).
    const std::string fill =
        "BEGIN; INSERT INTO statistics (name, current_version, season_started_ms) VALUES ('Trivolta', 0, 0); "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
        std::to_string(players) +
        ") INSERT INTO statistic_values (statistic, version, player_id, value, reached_seq, updated_ms) "
        "SELECT 'Trivolta', 0, x, (x * 7919) % 50000, x, 0 FROM c; COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        throw std::runtime_error(error ? error : "fill failed");
    }
    sqlite3_close(db);
    std::ofstream(path + ".done") << "ok";
    return path;
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void BM_LoadBoard(benchmark::State& state) {
    const int64_t players = state.range(0);
    const std::string path = Database(players);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = server::TriviaServer::OpenStore(path);
        auto index = std::make_unique<server::LeaderboardIndex>();
        const size_t before = ResidentBytes();
        state.ResumeTiming();
        index->Load(*store);
        state.PauseTiming();
        store.reset();  // its page cache is not the board's
        const size_t after = ResidentBytes();
        state.counters["resident_B_per_player"] =
            static_cast<double>(after - before) / static_cast<double>(index->Size("Trivolta", 0));
        state.counters["players"] = static_cast<double>(index->Size("Trivolta", 0));
        index.reset();
        state.ResumeTiming();
    }
}
// Each repetition one load: the median of five.
BENCHMARK(BM_LoadBoard)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
