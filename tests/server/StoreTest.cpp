/*
 * Runs the same store checks on each engine of test::kEngines, then one outage check on a
 * PostgreSQL server of its own. The tests open a store, migrate it to the tables they need and
 * work through transactions from Begin. A write lasts only if Commit is called before its
 * transaction object goes away, which is why several tests give the writer a block of its own.
 * Stores opened side by side or one after another in a test share one database, and so stand for
 * processes running together or for a restart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/store/Store.h"
#include "support/StoreEngines.h"

namespace {

using StoreTest = test::EngineTest;

// Listed out of order on purpose: version 2 alters the table that version 1 creates, so running
// them in list order would fail at the first step.
const std::vector<server::Migration> kSteps = {
    {2, "second", "ALTER TABLE things ADD COLUMN colour TEXT NOT NULL DEFAULT 'red'"},
    {1, "first", "CREATE TABLE things (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
};

TEST_P(StoreTest, MigrationsRunOnceInVersionOrderAndAreRecorded) {
    {
        // This store is gone before the next one opens, so the second Migrate can learn what was
        // applied only from the database.
        auto store = Open();
        store->Migrate(kSteps);
        auto tx = store->Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (name) VALUES (?)", {std::string("a")});
        tx->Commit();
    }
    auto store = Open();
    store->Migrate(kSteps);  // a second start applies nothing again (the ALTER would fail)
    EXPECT_EQ(store->AppliedMigrations(), (std::vector<int>{1, 2}));
    auto tx = store->Begin(server::TxMode::Read);
    // The row was inserted without a colour, so "red" can only come from the default that step 2
    // added.
    EXPECT_EQ(tx->QueryOne("SELECT colour FROM things")->Text(0), "red");
}

TEST_P(StoreTest, AFailingMigrationLeavesNoTraceAndStopsTheRest) {
    auto store = Open();
    // The first statement of step 2 succeeds and its second fails: table b would be left behind if
    // a step were not undone as a whole.
    const std::vector<server::Migration> steps = {
        {1, "good", "CREATE TABLE a (x INTEGER)"},
        {2, "bad", "CREATE TABLE b (x INTEGER); INSERT INTO missing VALUES (1)"},
        {3, "after", "CREATE TABLE c (x INTEGER)"},
    };
    EXPECT_THROW(store->Migrate(steps), server::StoreError);
    // Step 1 stays applied and recorded although a later step of the same call failed.
    EXPECT_EQ(store->AppliedMigrations(), (std::vector<int>{1}));
    for (const char* table : {"b", "c"}) {
        // A new transaction for each table: on PostgreSQL the first failed query ends its
        // transaction, and the second would then throw for that reason and not because the table
        // is absent.
        auto tx = store->Begin(server::TxMode::Read);
        EXPECT_THROW((void)tx->Query(std::string("SELECT x FROM ") + table), server::StoreError) << table;
    }
}

TEST_P(StoreTest, TwoMigrationsWithOneVersionAreRefused) {
    auto store = Open();
    // Both steps are valid SQL that changes nothing, so the refusal comes from the repeated
    // version number.
    EXPECT_THROW(store->Migrate({{1, "x", "SELECT 1"}, {1, "y", "SELECT 1"}}), server::StoreError);
}

// Processes that start together on one database each apply the steps they find missing: every step
// must run exactly once.
TEST_P(StoreTest, StoresStartingTogetherApplyEachStepOnce) {
    std::vector<std::thread> starts;
    std::atomic<int> failed{0};
    for (int i = 0; i < 4; ++i) {
        starts.emplace_back([&] {
            try {
                // Each thread has a store of its own, so a lock held inside one store object could
                // not keep the four runs apart. A step run twice would fail on its CREATE TABLE or
                // ALTER and be counted below.
                Open(1)->Migrate(kSteps);
            } catch (const server::StoreError&) {
                // Counted here and checked after the joins, because an exception that leaves a
                // thread's function ends the whole process.
                ++failed;
            }
        });
    }
    for (auto& t : starts) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Open()->AppliedMigrations(), (std::vector<int>{1, 2}));
}

TEST_P(StoreTest, ForeignKeysAreEnforced) {
    auto store = Open();
    store->Migrate({{1, "tables",
                     "CREATE TABLE p (id INTEGER PRIMARY KEY); "
                     "CREATE TABLE c (p INTEGER NOT NULL REFERENCES p(id))"}});
    auto tx = store->Begin(server::TxMode::Write);
    if (!Postgres()) {
        EXPECT_EQ(tx->QueryOne("PRAGMA journal_mode")->Text(0), "wal");
    }
    // Table p is empty, so 42 refers to no row. SQLite checks such references only on connections
    // that have foreign keys switched on.
    EXPECT_THROW(tx->Execute("INSERT INTO c (p) VALUES (?)", {int64_t{42}}), server::StoreError);
}

TEST_P(StoreTest, BoundTextIsStoredVerbatimAndAnUncommittedWriteIsRolledBack) {
    auto store = Open();
    store->Migrate(kSteps);
    // Pasted into the statement, this text would close the literal and its bracket. It also holds
    // a question mark and letters outside ASCII, so it comes back equal only if it is bound as a
    // value and stored byte for byte.
    const std::string hostile = "x'); DROP TABLE things; -- ¿qué? ñ";
    {
        auto tx = store->Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (name) VALUES (?)", {hostile});
        tx->Commit();
    }
    {
        auto tx = store->Begin(server::TxMode::Write);
        // No Commit: the end of the block destroys the transaction, which must undo the insert and
        // leave the one row from before.
        tx->Execute("INSERT INTO things (name) VALUES (?)", {std::string("dropped")});
    }
    auto tx = store->Begin(server::TxMode::Read);
    auto rows = tx->Query("SELECT name FROM things");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text(0), hostile);
}

// What the modules read back: 64-bit integers, reals, NULL, counts and sums, the engine's row ids,
// and a `?` inside a quoted literal left alone.
TEST_P(StoreTest, ValuesRoundTripWithTheirTypes) {
    auto store = Open();
    store->Migrate({{1, "values", "CREATE TABLE v (id INTEGER PRIMARY KEY, n INTEGER, r REAL, t TEXT)"}});
    auto tx = store->Begin(server::TxMode::Write);
    // The integer is 2^53 + 1, the first one a double cannot hold: passed through a double it
    // would come back ending in 992.
    tx->Execute("INSERT INTO v (n, r, t) VALUES (?, ?, ?)", {int64_t{9'007'199'254'740'993}, 0.1, nullptr});
    const int64_t first = tx->LastInsertId();
    tx->Execute("INSERT INTO v (n, r, t) VALUES (?, ?, ?)", {int64_t{-5}, 2.5, std::string("?")});
    EXPECT_EQ(tx->LastInsertId(), first + 1);
    auto row = tx->QueryOne("SELECT n, r, t, id FROM v WHERE id = ?", {first});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Int(0), 9'007'199'254'740'993);
    EXPECT_DOUBLE_EQ(row->Real(1), 0.1);
    EXPECT_TRUE(row->IsNull(2));
    // Only the second row matches, since a comparison with the first row's NULL is not true: one
    // row, sum -5, maximum 2.5. The question mark inside 'a?b' must not take up the bound value.
    auto sums = tx->QueryOne("SELECT COUNT(*), SUM(n), MAX(r), 'a?b' FROM v WHERE t = ?", {std::string("?")});
    EXPECT_EQ(sums->Int(0), 1);
    EXPECT_EQ(sums->Int(1), -5);
    EXPECT_DOUBLE_EQ(sums->Real(2), 2.5);
    EXPECT_EQ(sums->Text(3), "a?b");
    // Execute answers the number of rows changed. Only -5 is below 100, so that is 1.
    EXPECT_EQ(tx->Execute("UPDATE v SET n = n + ? WHERE n < ?", {int64_t{1}, int64_t{100}}), 1);
    tx->Commit();
}

// Two stores on one database stand for two server processes: a conditional spend never takes more
// than the balance, however the spends interleave.
TEST_P(StoreTest, ConcurrentConditionalSpendsNeverOverdraw) {
    auto setup = Open();
    setup->Migrate({{1, "wallet", "CREATE TABLE wallet (id INTEGER PRIMARY KEY, amount INTEGER NOT NULL)"}});
    {
        auto tx = setup->Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO wallet (id, amount) VALUES (1, 10)");
        tx->Commit();
    }
    auto a = Open(4);
    auto b = Open(4);
    std::atomic<int> spent{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 24; ++i) {
        threads.emplace_back([&, i] {
            // Odd threads use one store and even threads the other, twelve each, against a balance
            // of 10.
            auto tx = (i % 2 ? a : b)->Begin(server::TxMode::Write);
            // Test and subtraction are one statement, so no other spend can come between them.
            // Zero rows changed means the balance is used up, and the transaction ends without a
            // commit.
            if (tx->Execute("UPDATE wallet SET amount = amount - 1 WHERE id = 1 AND amount >= 1") == 1) {
                tx->Commit();
                ++spent;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(spent, 10);
    EXPECT_EQ(setup->Begin(server::TxMode::Read)->QueryOne("SELECT amount FROM wallet")->Int(0), 0);
}

// A job lock is held by one write transaction at a time and goes with it.
TEST_P(StoreTest, AJobLockIsHeldByOneTransactionAtATime) {
    auto store = Open();
    {
        auto first = store->Begin(server::TxMode::Write);
        EXPECT_TRUE(first->TryJobLock(7));
        if (Postgres()) {  // SQLite's writers already run one at a time
            auto second = store->Begin(server::TxMode::Write);
            // A lock that is taken answers false at once; another number is a lock of its own.
            EXPECT_FALSE(second->TryJobLock(7));
            EXPECT_TRUE(second->TryJobLock(8));
        }
        first->Commit();
    }
    auto third = store->Begin(server::TxMode::Write);
    EXPECT_TRUE(third->TryJobLock(7));
}

// PostgreSQL ends a transaction at its first failing statement; committing it must not report
// success for the writes before the failure.
TEST_P(StoreTest, ACommitAfterAFailedStatementIsNotASuccess) {
    auto store = Open();
    store->Migrate(kSteps);
    auto tx = store->Begin(server::TxMode::Write);
    tx->Execute("INSERT INTO things (name) VALUES ('kept?')");
    EXPECT_THROW(tx->Execute("INSERT INTO missing VALUES (1)"), server::StoreError);
    bool committed = true;
    try {
        tx->Commit();
    } catch (const server::StoreError&) {
        committed = false;
    }
    auto count = store->Begin(server::TxMode::Read)->QueryOne("SELECT COUNT(*) FROM things")->Int(0);
    // Commit may succeed or throw, depending on the engine, but its answer must match the table:
    // one row if it returned, none if it threw.
    EXPECT_EQ(count, committed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, test::kEngines, test::EngineName);

// The database going away and coming back: transactions fail as unavailable meanwhile, and the same
// store serves again afterwards without a restart of its own.
TEST(PostgresStoreTest, AStoppedServerIsUnavailableAndTheStoreRecovers) {
    // The test stops the server, so it must not use one that other tests depend on.
    auto cluster = test::PostgresCluster::StartOwn();
    if (!cluster) GTEST_SKIP() << "PostgreSQL is not installed";
    auto store = server::OpenStore(cluster->NewDatabase(), 2);
    store->Migrate(kSteps);
    cluster->Stop();
    // Here Begin or Query may be the one to throw; the write below must already fail in Begin.
    EXPECT_THROW((void)store->Begin(server::TxMode::Read)->Query("SELECT 1"), server::StoreUnavailable);
    EXPECT_THROW((void)store->Begin(server::TxMode::Write), server::StoreUnavailable);
    cluster->Start();
    // Still the same store object: it has to replace the connections it lost when the server
    // stopped.
    auto tx = store->Begin(server::TxMode::Write);
    tx->Execute("INSERT INTO things (name) VALUES ('back')");
    tx->Commit();
    EXPECT_EQ(store->Begin(server::TxMode::Read)->QueryOne("SELECT COUNT(*) FROM things")->Int(0), 1);
}

}  // namespace
