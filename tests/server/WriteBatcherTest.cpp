#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/http/ApiError.h"
#include "server/store/WriteBatcher.h"
#include "support/StoreEngines.h"

namespace {

class WriteBatcherTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        store_ = Open();
        store_->Migrate(
            {{1, "things", "CREATE TABLE things (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"}});
    }
    void TearDown() override {
        store_.reset();
        EngineTest::TearDown();
    }
    [[nodiscard]] int64_t Count() {
        auto tx = store_->Begin(server::TxMode::Read);
        return tx->QueryOne("SELECT COUNT(*) FROM things")->Int(0);
    }
    std::unique_ptr<server::Store> store_;
};

// Many threads at once, so that calls share transactions: every call that fails loses its own writes
// only, with its own error, and every other call's writes are committed when Run returns.
TEST_P(WriteBatcherTest, ACallThatFailsUndoesOnlyItsOwnWritesInASharedTransaction) {
    constexpr int kThreads = 24;
    std::atomic<int> refused{0};
    std::atomic<int> wrong{0};
    {
        server::WriteBatcher batcher(*store_, 8);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                try {
                    batcher.Run([i](server::Transaction& tx) {
                        tx.Execute("INSERT INTO things (name) VALUES (?)", {"first-" + std::to_string(i)});
                        if (i % 3 == 0) throw server::ApiError::BadRequest("refused " + std::to_string(i));
                        tx.Execute("INSERT INTO things (name) VALUES (?)", {"second-" + std::to_string(i)});
                    });
                    // Committed once Run returns: a fresh reader sees both rows.
                    auto tx = store_->Begin(server::TxMode::Read);
                    if (!tx->QueryOne("SELECT 1 FROM things WHERE name = ?", {"second-" + std::to_string(i)}))
                        ++wrong;
                } catch (const server::ApiError& e) {
                    if (e.what() == "refused " + std::to_string(i)) ++refused;
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(refused, kThreads / 3);
    EXPECT_EQ(Count(), 2 * (kThreads - kThreads / 3));
}

// Long enough under load for leaders to go on with queued calls, pass the lead on and wake their
// batches' callers through one another: no call is lost, run twice or left waiting.
TEST_P(WriteBatcherTest, EveryCallOfASustainedLoadRunsOnceAndReturns) {
    constexpr int kThreads = 32;
    constexpr int kCalls = 150;
    std::atomic<int> failed{0};
    {
        server::WriteBatcher batcher(*store_, 8, GetParam() == test::Engine::Postgres ? 4 : 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int c = 0; c < kCalls; ++c) {
                    const std::string name = std::to_string(t) + "-" + std::to_string(c);
                    try {
                        batcher.Run([&](server::Transaction& tx) {
                            tx.Execute("INSERT INTO things (name) VALUES (?)", {name});
                        });
                    } catch (const std::exception&) {
                        ++failed;
                    }
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Count(), kThreads * kCalls);
}

// One batch on purpose: the first call holds the transaction until the others have queued behind it.
// Calls that fail first, after others and last, between calls that add to one counter: the batch is
// rolled back and run again, and the committed counter still counts each successful call once.
TEST_P(WriteBatcherTest, FailuresAnywhereInABatchLeaveEachOtherCallCommittedOnce) {
    {
        auto tx = store_->Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO things (id, name) VALUES (0, '0')");
        tx->Commit();
    }
    const auto add = [](server::Transaction& tx) {
        tx.Execute("UPDATE things SET name = CAST(CAST(name AS INTEGER) + 1 AS TEXT) WHERE id = 0");
    };
    const auto fail = [&add](server::Transaction& tx) {
        add(tx);
        throw server::ApiError::BadRequest("refused");
    };
    // The leader's call, then the queued ones in the order they queued.
    const std::vector<bool> fails = {true, true, false, true, false, false};
    std::atomic<bool> queued{false};
    std::vector<int> outcome(fails.size(), -1);  // 1 returned, 0 refused
    {
        server::WriteBatcher batcher(*store_, 16);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < fails.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    batcher.Run([&](server::Transaction& tx) {
                        if (i == 0) {
                            while (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                        fails[i] ? fail(tx) : add(tx);
                    });
                    outcome[i] = 1;
                } catch (const server::ApiError&) {
                    outcome[i] = 0;
                }
            });
            // Each caller in turn: the leader first, then each queued behind the previous one.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        queued = true;
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(outcome, (std::vector<int>{0, 0, 1, 0, 1, 1}));
    auto tx = store_->Begin(server::TxMode::Read);
    EXPECT_EQ(tx->QueryOne("SELECT name FROM things WHERE id = 0")->Text(0), "3");
}

TEST_P(WriteBatcherTest, AStatementErrorReachesItsCallerAndTheBatchGoesOn) {
    server::WriteBatcher batcher(*store_);
    batcher.Run([](server::Transaction& tx) { tx.Execute("INSERT INTO things (name) VALUES ('a')"); });
    EXPECT_THROW(
        batcher.Run([](server::Transaction& tx) { tx.Execute("INSERT INTO things (name) VALUES ('a')"); }),
        server::StoreError);
    batcher.Run([](server::Transaction& tx) { tx.Execute("INSERT INTO things (name) VALUES ('b')"); });
    EXPECT_EQ(Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteBatcherTest, test::kEngines, test::EngineName);

}  // namespace
