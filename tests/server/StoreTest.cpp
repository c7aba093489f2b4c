#include <gtest/gtest.h>

#include <filesystem>

#include "server/store/SqliteStore.h"

namespace {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/trivia-store-test-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    [[nodiscard]] std::string Path() const { return (dir_ / "store.db").string(); }
    std::filesystem::path dir_;
};

const std::vector<server::Migration> kSteps = {
    {2, "second", "ALTER TABLE things ADD COLUMN colour TEXT NOT NULL DEFAULT 'red'"},
    {1, "first", "CREATE TABLE things (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
};

TEST_F(StoreTest, MigrationsRunOnceInVersionOrderAndAreRecorded) {
    {
        server::SqliteStore store(Path());
        store.Migrate(kSteps);
        auto tx = store.Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (name) VALUES (?)", {std::string("a")});
        tx->Commit();
    }
    server::SqliteStore store(Path());
    store.Migrate(kSteps);  // a second start applies nothing again (the ALTER would fail)
    EXPECT_EQ(store.AppliedMigrations(), (std::vector<int>{1, 2}));
    auto tx = store.Begin(server::TxMode::Read);
    EXPECT_EQ(tx->QueryOne("SELECT colour FROM things")->Text(0), "red");
}

TEST_F(StoreTest, AFailingMigrationLeavesNoTraceAndStopsTheRest) {
    server::SqliteStore store(Path());
    const std::vector<server::Migration> steps = {
        {1, "good", "CREATE TABLE a (x INTEGER)"},
        {2, "bad", "CREATE TABLE b (x INTEGER); INSERT INTO missing VALUES (1)"},
        {3, "after", "CREATE TABLE c (x INTEGER)"},
    };
    EXPECT_THROW(store.Migrate(steps), server::StoreError);
    EXPECT_EQ(store.AppliedMigrations(), (std::vector<int>{1}));
    auto tx = store.Begin(server::TxMode::Read);
    EXPECT_EQ(tx->QueryOne("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('b', 'c')")->Int(0), 0);
}

TEST_F(StoreTest, TwoMigrationsWithOneVersionAreRefused) {
    server::SqliteStore store(Path());
    EXPECT_THROW(store.Migrate({{1, "x", "SELECT 1"}, {1, "y", "SELECT 1"}}), server::StoreError);
}

TEST_F(StoreTest, OpensInWalModeWithForeignKeysEnforced) {
    server::SqliteStore store(Path());
    store.Migrate({{1, "tables",
                    "CREATE TABLE p (id INTEGER PRIMARY KEY); "
                    "CREATE TABLE c (p INTEGER NOT NULL REFERENCES p(id))"}});
    auto tx = store.Begin(server::TxMode::Write);
    EXPECT_EQ(tx->QueryOne("PRAGMA journal_mode")->Text(0), "wal");
    EXPECT_THROW(tx->Execute("INSERT INTO c (p) VALUES (?)", {int64_t{42}}), server::StoreError);
}

TEST_F(StoreTest, BoundTextIsStoredVerbatimAndAnUncommittedWriteIsRolledBack) {
    server::SqliteStore store(Path());
    store.Migrate(kSteps);
    const std::string hostile = "x'); DROP TABLE things; --";
    {
        auto tx = store.Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (name) VALUES (?)", {hostile});
        tx->Commit();
    }
    {
        auto tx = store.Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (name) VALUES (?)", {std::string("dropped")});
    }
    auto tx = store.Begin(server::TxMode::Read);
    auto rows = tx->Query("SELECT name FROM things");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text(0), hostile);
}

}  // namespace
