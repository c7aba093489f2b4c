// The start-up seed of the shipped content (the project's assets: 3,022 questions and the title data)
// into an SQLite database: (1) a database that already holds this version's content, as on every
// later start; (2) a database seeded by the version before, which holds its 750 questions and no
// record of its seed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/TriviaServer.h"
#include "server/content/Content.h"

namespace {

namespace fs = std::filesystem;

struct Database {
    Database() {
        char pattern[] = "/tmp/trivia-bench-seed-XXXXXX";
        dir = mkdtemp(pattern);
        store = server::TriviaServer::OpenStore((dir / "seed.db").string());
        content = std::make_unique<server::Content>(*store, [] { return int64_t{0}; });
    }
    ~Database() {
        content.reset();
        store.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::Content> content;
};

// The first 750 questions of the bank in its file order, as the version before shipped them.
nlohmann::json OldBank() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TRIVIA_ASSETS_DIR) / "questions"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    nlohmann::json bank = nlohmann::json::array();
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        for (const auto& record : nlohmann::json::parse(text.str()))
            if (bank.size() < 750) bank.push_back(record);
    }
    return bank;
}

void BM_SeedUnchanged(benchmark::State& state) {
    Database db;
    (void)db.content->SeedFromAssets(TRIVIA_ASSETS_DIR);
    for (auto _ : state) benchmark::DoNotOptimize(db.content->SeedFromAssets(TRIVIA_ASSETS_DIR));
}
BENCHMARK(BM_SeedUnchanged)->Unit(benchmark::kMillisecond);

void BM_SeedOldDatabase(benchmark::State& state) {
    const nlohmann::json old = OldBank();
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        (void)db->content->ImportQuestions(old);
        state.ResumeTiming();
        benchmark::DoNotOptimize(db->content->SeedFromAssets(TRIVIA_ASSETS_DIR));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeedOldDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
