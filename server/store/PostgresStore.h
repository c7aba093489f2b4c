#pragma once
// The PostgreSQL store: the truth when many server processes share one database. A pool of libpq
// connections, opened as they are needed and dropped when the server goes away (the next
// transaction connects again), with every statement prepared once per connection. Read
// transactions see one snapshot (REPEATABLE READ, read only); write transactions run at READ
// COMMITTED, as SQLite's single writer would see the rows: an UPDATE's condition is checked again
// on the row as committed by a concurrent writer, so `amount >= ?` never spends twice.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server {

class PostgresConnection;

class PostgresStore final : public Store {
  public:
    // `conninfo`: a postgresql:// URL or libpq's key=value text. Connects once, so that a wrong
    // address fails at start: throws StoreUnavailable.
    explicit PostgresStore(std::string conninfo, int connections = 8);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    // A pooled connection that the server closed meanwhile (a restart) is replaced at once.
    [[nodiscard]] std::unique_ptr<Transaction> Begin(TxMode mode) override;
    // Processes starting together on one database take turns (an advisory lock), so that each step
    // runs once.
    void Migrate(const std::vector<Migration>& migrations) override;
    [[nodiscard]] std::vector<int> AppliedMigrations() override;
    [[nodiscard]] SqlDialect dialect() const override { return SqlDialect::Postgres; }

  private:
    friend class PostgresTransaction;
    // `pooled`: set when the connection had served before (and may have died since).
    std::unique_ptr<PostgresConnection> Acquire(bool* pooled = nullptr);
    // A connection that broke, or was left inside a transaction, is closed instead of pooled.
    void Release(std::unique_ptr<PostgresConnection> connection);

    std::string conninfo_;
    size_t capacity_;
    size_t open_ = 0;  // idle and in use
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable released_;
};

}  // namespace server
