// The in-memory ranking at 1,000,000 players: a page of 7 and one player's rank, and an update
// (compare bench_economy_redis's ZADD).
#include <benchmark/benchmark.h>

#include <random>

#include "server/game/economy/RankTree.h"

namespace {

constexpr int64_t kPlayers = 1'000'000;

server::RankTree& Board() {
    static server::RankTree tree = [] {
        std::mt19937_64 random(3);
        std::vector<server::RankTree::Entry> entries;
        entries.reserve(kPlayers);
        for (int64_t id = 1; id <= kPlayers; ++id)
            entries.push_back({id, static_cast<int64_t>(random() % 50'000), id});
        server::RankTree built;
        built.Build(std::move(entries));
        return built;
    }();
    return tree;
}

void BM_PageOfSeven(benchmark::State& state) {
    auto& tree = Board();
    std::mt19937_64 random(5);
    for (auto _ : state) benchmark::DoNotOptimize(tree.Page(random() % kPlayers, 7));
}
BENCHMARK(BM_PageOfSeven);

void BM_RankOfPlayer(benchmark::State& state) {
    auto& tree = Board();
    std::mt19937_64 random(9);
    for (auto _ : state) benchmark::DoNotOptimize(tree.RankOf(1 + static_cast<int64_t>(random() % kPlayers)));
}
BENCHMARK(BM_RankOfPlayer);

// Every run continues the sequence of the one before, so that each update moves a player (a run
// that replayed the same updates would find most of them already applied).
void BM_UpdateScore(benchmark::State& state) {
    auto& tree = Board();
    static std::mt19937_64 random(13);
    static int64_t seq = kPlayers;
    for (auto _ : state) {
        tree.Upsert(
            {1 + static_cast<int64_t>(random() % kPlayers), static_cast<int64_t>(random() % 50'000), ++seq});
    }
}
BENCHMARK(BM_UpdateScore);

}  // namespace
