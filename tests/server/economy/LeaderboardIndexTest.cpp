// The in-memory ranking's load at start: a board large enough to be read in ranges side by side
// (SQLite) comes out as one sorted list per board, whatever the rows' order in the file.
#include "server/game/economy/LeaderboardIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "server/TriviaServer.h"
#include "support/StoreEngines.h"

namespace server {
namespace {

using Entry = RankTree::Entry;

class LeaderboardIndexLoad : public test::EngineTest {};

TEST_P(LeaderboardIndexLoad, LargeBoardsLoadInRankOrderWithEveryPlayerFound) {
    // Three boards whose rows interleave in the file, so that every range holds part of each.
    // PostgreSQL reads in one scan: a smaller board shows the same.
    const int64_t kRows = Postgres() ? 20'000 : 600'000;
    {
        auto store = TriviaServer::OpenStore(location_);
        auto tx = store->Begin(TxMode::Write);
        tx->Execute(
            "INSERT INTO statistics (name, current_version, season_started_ms) VALUES ('Trivolta', 1, 0), "
            "('Desafio', 0, 0)");
        const std::string rows = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                                 std::to_string(kRows) + ") ";
        tx->Execute(rows + "INSERT INTO players (id, public_id, created_ms) SELECT x, 'P' || x, 0 FROM c");
        tx->Execute(
            rows +
            "INSERT INTO statistic_values (statistic, version, player_id, value, reached_seq, updated_ms) "
            "SELECT CASE x % 3 WHEN 0 THEN 'Desafio' ELSE 'Trivolta' END, CASE x % 3 WHEN 1 THEN 1 ELSE 0 "
            "END, x, ((x % 5000) * 7919) % 5000, " +
            std::to_string(kRows) + " - x, 0 FROM c");
        tx->Commit();
    }
    std::map<std::pair<std::string, int>, std::vector<Entry>> expected;
    for (int64_t x = 1; x <= kRows; ++x) {
        expected[{x % 3 == 0 ? "Desafio" : "Trivolta", x % 3 == 1 ? 1 : 0}].push_back(
            {x, (x * 7919) % 5000, kRows - x});
    }
    for (auto& [key, entries] : expected) std::sort(entries.begin(), entries.end(), RankTree::InRankOrder);

    // A pool of one connection reads the ranges one after another.
    for (const int connections : {8, 1}) {
        auto store = OpenStore(location_, connections);
        LeaderboardIndex index;
        index.Load(*store);
        EXPECT_EQ(index.CurrentVersion("Trivolta"), 1);
        for (const auto& [key, entries] : expected) {
            ASSERT_EQ(index.Size(key.first, key.second), entries.size()) << key.first << key.second;
            std::vector<Entry> page;
            for (const auto& ranked : index.Page(key.first, key.second, 0, entries.size()))
                page.push_back(ranked.entry);
            EXPECT_EQ(page, entries) << key.first << key.second;
            for (size_t i = 0; i < entries.size(); i += 4999) {
                const auto around = index.AroundPlayer(key.first, key.second, entries[i].playerId, 1);
                ASSERT_EQ(around.size(), 1u);
                EXPECT_EQ(around[0].position, i);
            }
        }
        // New reach orders come after every loaded one.
        EXPECT_GT(index.NextSeq(), kRows - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaderboardIndexLoad, test::kEngines, test::EngineName);

}  // namespace
}  // namespace server
