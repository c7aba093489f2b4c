#pragma once
// The SQLite store: one database file in WAL mode with foreign keys on, a small pool of
// connections (readers run beside the one writer), and a cache of prepared statements per
// connection. Writers wait up to the busy time-out for the write lock. A thread of the store
// checkpoints the log in the background, so that no commit waits for a checkpoint's fsync.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/Store.h"

struct sqlite3;

namespace server {

class SqliteConnection;

class SqliteStore final : public Store {
  public:
    // Opens (creating) the file. Throws StoreError when it cannot be opened.
    explicit SqliteStore(const std::string& path, int connections = 8);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    [[nodiscard]] std::unique_ptr<Transaction> Begin(TxMode mode) override;
    void Migrate(const std::vector<Migration>& migrations) override;
    [[nodiscard]] std::vector<int> AppliedMigrations() override;
    [[nodiscard]] SqlDialect dialect() const override { return SqlDialect::Sqlite; }

    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    friend class SqliteTransaction;
    SqliteConnection* Acquire();
    void Release(SqliteConnection* connection);
    void CheckpointLoop();

    static constexpr int kCheckpointPeriodMs = 100;
    static constexpr int kRewindFrames = 32000;  // pages of 4 KiB: a log of about 128 MiB
    static constexpr int kCatchUpPasses = 2;
    static constexpr int kWriterCacheKiB = 32 * 1024;

    std::string path_;
    std::vector<std::unique_ptr<SqliteConnection>> connections_;
    std::vector<SqliteConnection*> idle_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::mutex writer_;                                  // one write transaction of this process at a time
    std::unique_ptr<SqliteConnection> writeConnection_;  // used under writer_ only

    std::unique_ptr<SqliteConnection> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopCheckpoints_ = false;
    std::thread checkpointThread_;  // last: stopped before the connections close
};

}  // namespace server
