// The board rows held in memory: served without the store once read, read again after a change
// (in this process, or in another through Redis's row stamps), and never kept from a snapshot older
// than a change.
#include "server/game/economy/BoardRows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "server/TriviaServer.h"
#include "server/game/economy/RedisRanking.h"
#include "server/store/RedisClient.h"
#include "support/RedisProcess.h"

namespace server {
namespace {

using nlohmann::json;

// A store that runs `onBegin` as each transaction begins: a change that commits right then.
class ObservedStore final : public Store {
  public:
    explicit ObservedStore(Store& store) : store_(store) {}
    std::unique_ptr<Transaction> Begin(TxMode mode) override {
        ++begun;
        if (onBegin) onBegin();
        return store_.Begin(mode);
    }
    void Migrate(const std::vector<Migration>& migrations) override { store_.Migrate(migrations); }
    std::vector<int> AppliedMigrations() override { return store_.AppliedMigrations(); }
    SqlDialect dialect() const override { return store_.dialect(); }

    std::function<void()> onBegin;
    int begun = 0;

  private:
    Store& store_;
};

class BoardRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/trivia-board-rows-XXXXXX";
        dir_ = mkdtemp(pattern);
        base_ = TriviaServer::OpenStore(dir_ + "/db.sqlite");
        auto tx = base_->Begin(TxMode::Write);
        for (int64_t id = 1; id <= 3; ++id) {
            tx->Execute(
                "INSERT INTO players (id, public_id, display_name, avatar_url, created_ms) "
                "VALUES (?, ?, ?, 'icono-trivo-01', 0)",
                {id, "P" + std::to_string(id), "Jugador " + std::to_string(id)});
        }
        tx->Commit();
        store_ = std::make_unique<ObservedStore>(*base_);
    }
    void TearDown() override {
        store_.reset();
        base_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Rename(int64_t id, const std::string& name) {
        auto tx = base_->Begin(TxMode::Write);
        tx->Execute("UPDATE players SET display_name = ? WHERE id = ?", {name, id});
        tx->Commit();
    }
    static std::vector<RankedEntry> Page(std::initializer_list<int64_t> ids, uint64_t stamp = 0) {
        std::vector<RankedEntry> page;
        for (const int64_t id : ids) page.push_back({page.size(), {id, 100 - id, id}, stamp});
        return page;
    }
    static std::vector<std::string> Names(const std::string& entries) {
        std::vector<std::string> names;
        for (const auto& e : json::parse(entries)) names.push_back(e["DisplayName"]);
        return names;
    }

    std::string dir_;
    std::unique_ptr<Store> base_;
    std::unique_ptr<ObservedStore> store_;
};

TEST_F(BoardRowsTest, RowsReadOnceAreServedFromMemoryUntilTheirPlayerChanges) {
    BoardRows rows;
    const json first = json::parse(rows.Entries(*store_, Page({2, 1})));
    EXPECT_EQ(first, json::parse(R"([
        {"Position":0,"StatValue":98,"PlayerId":"P2","DisplayName":"Jugador 2","AvatarUrl":"icono-trivo-01"},
        {"Position":1,"StatValue":99,"PlayerId":"P1","DisplayName":"Jugador 1","AvatarUrl":"icono-trivo-01"}])"));
    EXPECT_EQ(store_->begun, 1);

    // Unseen by the rows, the store's new name does not show: they are served from memory.
    Rename(1, "Ana");
    EXPECT_EQ(Names(rows.Entries(*store_, Page({2, 1}))),
              (std::vector<std::string>{"Jugador 2", "Jugador 1"}));
    EXPECT_EQ(store_->begun, 1);
    rows.Forget(1);
    EXPECT_EQ(Names(rows.Entries(*store_, Page({2, 1}))), (std::vector<std::string>{"Jugador 2", "Ana"}));
    EXPECT_EQ(store_->begun, 2);

    // Another process's change moves the entry's stamp: the row is read again.
    Rename(2, "Beto");
    EXPECT_EQ(Names(rows.Entries(*store_, Page({2, 1}, 7))), (std::vector<std::string>{"Beto", "Ana"}));
    EXPECT_EQ(Names(rows.Entries(*store_, Page({2}, 7))), (std::vector<std::string>{"Beto"}));
    EXPECT_EQ(store_->begun, 3);
}

TEST_F(BoardRowsTest, ARowReadFromASnapshotOlderThanAChangeIsNotKept) {
    BoardRows rows;
    // The change commits and is told after the rows chose to read, before their snapshot shows it:
    // what they read may be the old name, so it serves this answer only.
    store_->onBegin = [&] {
        store_->onBegin = nullptr;
        rows.Forget(3);
    };
    (void)rows.Entries(*store_, Page({3}));
    Rename(3, "Caro");
    EXPECT_EQ(Names(rows.Entries(*store_, Page({3}))), std::vector<std::string>{"Caro"});
}

TEST_F(BoardRowsTest, DeletedPlayersAreLeftOutAndNamesAreWrittenAsValidJson) {
    {
        auto tx = base_->Begin(TxMode::Write);
        tx->Execute("DELETE FROM players WHERE id = 2");
        tx->Execute("UPDATE players SET display_name = ? WHERE id = 1",
                    {std::string("\"Ana\"\\\n\xff") + "\xc3\xb1"});
        tx->Commit();
    }
    BoardRows rows;
    const json entries = json::parse(rows.Entries(*store_, Page({1, 2, 3})));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["DisplayName"], "\"Ana\"\\\n\xef\xbf\xbd\xc3\xb1");
    EXPECT_EQ(entries[1]["Position"], 2);
    EXPECT_EQ(rows.Entries(*store_, {}), "[]");
}

TEST_F(BoardRowsTest, HoldsNoMoreThanItsCapacity) {
    {
        auto tx = base_->Begin(TxMode::Write);
        for (int64_t id = 4; id <= 2000; ++id) {
            tx->Execute("INSERT INTO players (id, public_id, created_ms) VALUES (?, ?, 0)",
                        {id, "P" + std::to_string(id)});
        }
        tx->Commit();
    }
    BoardRows rows(256);
    for (int64_t id = 1; id <= 2000; id += 7) {
        (void)rows.Entries(*store_, Page({id, id + 1, id + 2, id + 3, id + 4, id + 5, id + 6}));
    }
    EXPECT_LE(rows.size(), 256u);
    EXPECT_GT(rows.size(), 64u);
}

// Two rankings on one Redis stand for two processes.
TEST(RedisRowStamps, MoveWithEveryChangeAnyProcessReportsAndWithEveryRebuild) {
    auto redis = test::RedisProcess::Start();
    if (!redis) GTEST_SKIP() << "redis-server is not installed";
    char pattern[] = "/tmp/trivia-row-stamps-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    {
        auto store = TriviaServer::OpenStore(dir + "/db.sqlite");
        RedisClient clientA(RedisAddress::Parse(redis->url()), 2);
        RedisClient clientB(RedisAddress::Parse(redis->url()), 2);
        RedisRanking a(clientA, *store);
        RedisRanking b(clientB, *store);
        a.Load(*store);
        b.Load(*store);
        a.Upsert("Trivolta", 0, {1, 50, 1});
        a.Upsert("Trivolta", 0, {2, 40, 2});
        auto stamps = [](const std::vector<RankedEntry>& page) {
            std::vector<uint64_t> all;
            for (const auto& e : page) all.push_back(e.rowStamp);
            return all;
        };
        const auto before = stamps(b.Page("Trivolta", 0, 0, 2));
        ASSERT_EQ(before.size(), 2u);
        EXPECT_EQ(stamps(b.AroundPlayer("Trivolta", 0, 2, 1)), std::vector<uint64_t>{before[1]});

        a.RowChanged(2);
        const auto after = stamps(b.Page("Trivolta", 0, 0, 2));
        EXPECT_EQ(after[0], before[0]);
        EXPECT_NE(after[1], before[1]);
        EXPECT_EQ(stamps(b.AroundPlayer("Trivolta", 0, 2, 1)), std::vector<uint64_t>{after[1]});

        // Redis emptied: the counts start again, but in a new epoch no held row matches.
        redis->RestartEmpty();
        const auto rebuilt = stamps(b.Page("Trivolta", 0, 0, 2));
        ASSERT_EQ(rebuilt.size(), 0u);  // the store never held these entries
        a.Upsert("Trivolta", 0, {1, 50, 1});
        a.Upsert("Trivolta", 0, {2, 40, 2});
        const auto again = stamps(b.Page("Trivolta", 0, 0, 2));
        ASSERT_EQ(again.size(), 2u);
        EXPECT_NE(again[0], before[0]);
        EXPECT_NE(again[1], before[1]);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
