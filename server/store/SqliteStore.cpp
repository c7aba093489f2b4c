#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "server/store/SqliteLogVfs.h"

namespace server {

namespace {
// Before the first connection: SQLite's allocator otherwise takes one process-wide lock on every
// allocation to keep memory statistics that nothing here reads.
void ConfigureSqliteOnce() {
    static const bool configured = [] {
        (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}
}  // namespace

class SqliteConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, SqliteLogVfs::Name()) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open database " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        // Servers starting together on a new file: switching it to WAL can be refused at once while
        // another connection sets it up, without the busy wait; a short bounded wait covers that.
        for (int attempt = 0;; ++attempt) {
            try {
                Exec("PRAGMA journal_mode=WAL");
                break;
            } catch (const StoreError&) {
                if (attempt >= 100) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // Checkpoints (and their fsyncs) run on the store's own thread, outside the write lock; a
        // commit of a write transaction then only appends to the log.
        Exec("PRAGMA wal_autocheckpoint=0");
        // Reads of the database file through a mapping: a point query on a board of a million players
        // otherwise copies each page it touches out of the system's cache with a read call.
        Exec("PRAGMA mmap_size=" + std::to_string(kMmapBytes));
    }
    static constexpr int64_t kMmapBytes = int64_t{1} << 30;
    ~SqliteConnection() {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // For fixed statements of our own only (pragmas, transaction control, migrations).
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    // Transaction control through cached statements: sqlite3_exec would parse the text each time.
    void Step(std::string_view sql) {
        sqlite3_stmt* stmt = Prepare(sql);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) throw StoreError(std::string(sql) + " failed: " + sqlite3_errmsg(db_));
    }

    sqlite3_stmt* Prepare(std::string_view sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(db_));
        }
        statements_.emplace(std::string(sql), stmt);
        return stmt;
    }

    sqlite3* db() { return db_; }

  private:
    sqlite3* db_ = nullptr;
    // Looked up by the caller's text as it is, without a copy of it per statement.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

namespace {

void Bind(sqlite3* db, sqlite3_stmt* stmt, const SqlParams& params) {
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw StoreError("wrong number of bound values");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        const auto& v = params[i];
        if (std::holds_alternative<std::nullptr_t>(v)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (auto p = std::get_if<int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, index, *p);
        } else if (auto d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else {
            const auto& s = std::get<std::string>(v);
            // Bound without a copy: the caller's values outlive the statement's use of them, which
            // StatementScope ends (reset, bindings cleared) before returning.
            rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) throw StoreError(std::string("bind failed: ") + sqlite3_errmsg(db));
    }
}

SqlValue Column(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_NULL:
            return nullptr;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
        }
    }
}

// Resets the statement whatever happens, so that a cached statement never holds a read lock.
struct StatementScope {
    sqlite3_stmt* stmt;
    ~StatementScope() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

class SqliteTransaction final : public Transaction {
  public:
    SqliteTransaction(SqliteStore& store, SqliteConnection* connection, TxMode mode,
                      std::unique_lock<std::mutex> writer = {})
        : store_(store), connection_(connection), writer_(std::move(writer)) {
        try {
            connection_->Step(mode == TxMode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
        } catch (...) {
            store_.Release(connection_);
            throw;
        }
    }
    ~SqliteTransaction() override {
        if (!done_) {
            try {
                if (!sqlite3_get_autocommit(connection_->db())) connection_->Step("ROLLBACK");
            } catch (...) {
                // A failed statement may already have ended the transaction; nothing is left to undo.
            }
        }
        store_.Release(connection_);
    }

    int64_t Execute(std::string_view sql, const SqlParams& params) override {
        sqlite3_stmt* stmt = connection_->Prepare(sql);
        StatementScope scope{stmt};
        Bind(connection_->db(), stmt, params);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("statement failed: ") + sqlite3_errmsg(connection_->db()));
        return sqlite3_changes64(connection_->db());
    }

    std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params) override {
        sqlite3_stmt* stmt = connection_->Prepare(sql);
        StatementScope scope{stmt};
        Bind(connection_->db(), stmt, params);
        std::vector<SqlRow> rows;
        const int columns = sqlite3_column_count(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<SqlValue> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i) row.push_back(Column(stmt, i));
            rows.emplace_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("query failed: ") + sqlite3_errmsg(connection_->db()));
        return rows;
    }

    void ForEachRow(std::string_view sql, const SqlParams& params,
                    const std::function<void(const SqlRow&)>& each) override {
        sqlite3_stmt* stmt = connection_->Prepare(sql);
        StatementScope scope{stmt};
        Bind(connection_->db(), stmt, params);
        const int columns = sqlite3_column_count(stmt);
        // One row, refilled: no allocation per row for numbers and short texts.
        SqlRow row(std::vector<SqlValue>(static_cast<size_t>(columns)));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) row.Set(static_cast<size_t>(i), Column(stmt, i));
            each(row);
        }
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("query failed: ") + sqlite3_errmsg(connection_->db()));
    }

    int64_t LastInsertId() override { return sqlite3_last_insert_rowid(connection_->db()); }
    // One file has one writer at a time: a write transaction of any process already runs alone.
    bool TryJobLock(int64_t) override { return true; }
    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

    void Commit() override {
        connection_->Step("COMMIT");
        done_ = true;
    }

    // Runs a migration's statements; they are constants of the program, never input.
    void ExecScript(const std::string& sql) { connection_->Exec(sql); }

  private:
    SqliteStore& store_;
    SqliteConnection* connection_;
    // Held from BEGIN IMMEDIATE until the connection is back in the pool; released last.
    std::unique_lock<std::mutex> writer_;
    bool done_ = false;
};

SqliteStore::SqliteStore(const std::string& path, int connections) : path_(path) {
    ConfigureSqliteOnce();
    const int count = std::max(1, connections);
    for (int i = 0; i < count; ++i) {
        connections_.push_back(std::make_unique<SqliteConnection>(path));
        idle_.push_back(connections_.back().get());
    }
    writeConnection_ = std::make_unique<SqliteConnection>(path);
    writeConnection_->Exec("PRAGMA cache_size=-" + std::to_string(kWriterCacheKiB));
    // Pages read through the mapping skip the page cache and look the log up on every access; the
    // writer, whose cache stays warm, reads through the cache instead.
    writeConnection_->Exec("PRAGMA mmap_size=0");
    checkpointer_ = std::make_unique<SqliteConnection>(path);
    checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(checkpointMutex_);
        stopCheckpoints_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
}

void SqliteStore::CheckpointLoop() {
    // Passive checkpoints copy committed pages into the database beside the writers, never taking the
    // write lock; a commit is durable once in the log, so these only bound the log's length. Under
    // steady writes a passive pass never reaches the log's end, and the log only starts over once
    // one has: past a length, a last pass runs with this process's writers held off for the few
    // frames written meanwhile, and the next writer then rewinds the log. That pass syncs the log and
    // the database (milliseconds on a busy disk, which no writer of this process can use); passes
    // beside the writers first leave it as few frames as they can.
    std::unique_lock lock(checkpointMutex_);
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(kCheckpointPeriodMs),
                                     [this] { return stopCheckpoints_; })) {
        lock.unlock();
        const auto pass = [this] {
            int logFrames = 0, copied = 0;
            // A pass that fails leaves the log as it was; the next one tries again, and a fault of the
            // file itself shows in the writers' own commits.
            (void)sqlite3_wal_checkpoint_v2(checkpointer_->db(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                            &logFrames, &copied);
            return logFrames;
        };
        if (pass() > kRewindFrames) {
            for (int i = 0; i < kCatchUpPasses; ++i) (void)pass();
            std::lock_guard writers(writer_);
            (void)pass();
        }
        lock.lock();
    }
}

SqliteConnection* SqliteStore::Acquire() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return !idle_.empty(); });
    SqliteConnection* c = idle_.back();
    idle_.pop_back();
    return c;
}

void SqliteStore::Release(SqliteConnection* connection) {
    if (connection == writeConnection_.get()) return;
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(connection);
    }
    released_.notify_one();
}

std::unique_ptr<Transaction> SqliteStore::Begin(TxMode mode) {
    // Writers of this process queue on a mutex: SQLite's own busy wait sleeps whole milliseconds, which
    // caps a busy server at a few hundred writes a second. The busy time-out still covers writers of
    // other processes (the content sub-commands). Every write goes through one connection of its own:
    // a connection drops its whole page cache when it finds that another one wrote since its last
    // transaction, so writes spread over the pool would each start cold; and readers keep the pool.
    if (mode == TxMode::Write) {
        std::unique_lock writer(writer_);
        return std::make_unique<SqliteTransaction>(*this, writeConnection_.get(), mode, std::move(writer));
    }
    return std::make_unique<SqliteTransaction>(*this, Acquire(), mode);
}

std::vector<int> SqliteStore::AppliedMigrations() {
    auto tx = Begin(TxMode::Write);
    tx->Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
        "applied_ms INTEGER NOT NULL)");
    std::vector<int> versions;
    for (const auto& row : tx->Query("SELECT version FROM schema_migrations ORDER BY version")) {
        versions.push_back(static_cast<int>(row.Int(0)));
    }
    tx->Commit();
    return versions;
}

void SqliteStore::Migrate(const std::vector<Migration>& migrations) {
    std::vector<const Migration*> ordered;
    for (const auto& m : migrations) ordered.push_back(&m);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->version < b->version; });
    for (size_t i = 1; i < ordered.size(); ++i) {
        if (ordered[i]->version == ordered[i - 1]->version) {
            throw StoreError("two migrations share version " + std::to_string(ordered[i]->version));
        }
    }
    const auto applied = AppliedMigrations();
    for (const Migration* m : ordered) {
        if (std::binary_search(applied.begin(), applied.end(), m->version)) continue;
        std::unique_lock writer(writer_);
        auto tx = std::make_unique<SqliteTransaction>(*this, writeConnection_.get(), TxMode::Write,
                                                      std::move(writer));
        // Another process starting on the same file may have applied it since the list was read.
        if (tx->QueryOne("SELECT 1 FROM schema_migrations WHERE version = ?",
                         {static_cast<int64_t>(m->version)})) {
            continue;
        }
        try {
            tx->ExecScript(m->sql);
        } catch (const StoreError& e) {
            throw StoreError("migration " + std::to_string(m->version) + " (" + m->name +
                             ") failed: " + e.what());
        }
        tx->Execute(
            "INSERT INTO schema_migrations (version, name, applied_ms) VALUES (?, ?, "
            "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER))",
            {static_cast<int64_t>(m->version), m->name});
        tx->Commit();
    }
}

}  // namespace server
