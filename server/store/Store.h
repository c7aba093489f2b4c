#pragma once
// The storage interface of the server. Every module talks SQL through a Transaction with `?`
// placeholders and bound values only (never text pasted into a statement), in the part of SQL that
// SQLite and PostgreSQL share; SqliteStore (one file, the embedded default) and PostgresStore (many
// server processes on one database) implement it.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Migration.h"
#include "server/store/SqlValue.h"

namespace server {

// A failure of the storage engine (not of the caller's input): the HTTP layer answers 500.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The engine cannot be reached now (down, restarting, connection lost): the HTTP layer answers 503,
// and the next transaction tries to connect again.
class StoreUnavailable : public StoreError {
  public:
    using StoreError::StoreError;
};

// A statement collided with a concurrent transaction (a deadlock, a serialization failure, a unique
// key another transaction inserted): the same work run again in a new transaction may succeed.
class StoreConflict : public StoreError {
  public:
    using StoreError::StoreError;
};

enum class SqlDialect { Sqlite, Postgres };

// One transaction. Destroying it without Commit rolls it back. Not shared between threads.
class Transaction {
  public:
    virtual ~Transaction() = default;
    // Runs a statement that returns no rows; answers the number of rows it changed.
    virtual int64_t Execute(std::string_view sql, const SqlParams& params = {}) = 0;
    [[nodiscard]] virtual std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params = {}) = 0;
    // Hands the rows to `row` one at a time, for results too large to hold at once (a board's load).
    virtual void ForEachRow(std::string_view sql, const SqlParams& params,
                            const std::function<void(const SqlRow&)>& row) {
        for (const auto& r : Query(sql, params)) row(r);
    }
    // The row id that the last INSERT of this transaction made.
    [[nodiscard]] virtual int64_t LastInsertId() = 0;
    virtual void Commit() = 0;
    // Takes the lock of a job that must run in one server process at a time (a season change) until
    // this transaction ends; false when another transaction holds it. Only in a Write transaction.
    [[nodiscard]] virtual bool TryJobLock(int64_t job) = 0;
    [[nodiscard]] virtual SqlDialect dialect() const = 0;

    [[nodiscard]] std::optional<SqlRow> QueryOne(std::string_view sql, const SqlParams& params = {}) {
        auto rows = Query(sql, params);
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
};

enum class TxMode {
    Read,   // sees one consistent snapshot; runs beside writers
    Write,  // takes the write lock at once, so two writers never deadlock half-way
};

class Store {
  public:
    virtual ~Store() = default;
    // Blocks while every connection is in use. Throws StoreError.
    [[nodiscard]] virtual std::unique_ptr<Transaction> Begin(TxMode mode) = 0;
    // Applies, in ascending version order, every migration not applied yet; each in a transaction
    // of its own with its version recorded. Throws StoreError on a failing migration.
    virtual void Migrate(const std::vector<Migration>& migrations) = 0;
    // Versions already applied, ascending.
    [[nodiscard]] virtual std::vector<int> AppliedMigrations() = 0;
    [[nodiscard]] virtual SqlDialect dialect() const = 0;
};

}  // namespace server
