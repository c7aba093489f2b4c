/*
 * Runs SQL on PostgreSQL through libpq for many threads. A transaction borrows one connection for
 * its whole life: Begin takes it with Acquire and sends BEGIN, the caller's statements go through
 * Run, and the destructor rolls back unless Commit finished, then hands the connection to Release.
 * The pool's idle list and open count are shared under one mutex, which is not held while
 * connecting. Check sorts failures into unavailable, conflict and other errors, and Begin relies
 * on that split to retry after a server restart. Migrate works outside the pool, on a connection
 * it opens itself.
 */
#include "server/store/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "server/store/PostgresSql.h"

namespace server {

namespace {

// Advisory lock keys of the store itself; jobs of the modules take theirs through TryJobLock.
constexpr int64_t kMigrationLock = 0x7472697669610001;

// Ties a PGresult to its owner's scope, so that it is cleared on the paths where Check throws as
// well.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Compares without regard to the case of `sql`, but `word` itself must be upper case. It is a bare
// prefix test: leading blanks in `sql` make it fail.
bool StartsWith(std::string_view sql, std::string_view word) {
    if (sql.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(sql[i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

class PostgresConnection {
  public:
    explicit PostgresConnection(const std::string& conninfo) {
        // The address may be a URL; the keywords after it add to it.
        const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
        const char* values[] = {conninfo.c_str(), "5", "trivia-server", nullptr};
        // The final 1 lets libpq expand dbname as a whole connection string. Later entries win
        // over the same keyword inside it, so the 5 second connect timeout holds even if the
        // address names another.
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // Copied before PQfinish, which frees the buffer the message lives in.
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreUnavailable("cannot connect to PostgreSQL: " + Trim(message));
        }
        // Notices (a shutdown's warning) would go to stderr; the failing call reports what matters.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // CREATE TABLE IF NOT EXISTS on an existing table raises a notice; at this level the
        // server does not send it.
        Exec("SET client_min_messages = warning");
    }
    ~PostgresConnection() { PQfinish(conn_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Looks at libpq's local state without asking the server: a connection whose server vanished
    // while it sat idle can still pass, which is why Begin is ready to retry. Not being idle means
    // a transaction is still open, and the next borrower would land inside it.
    [[nodiscard]] bool Reusable() const {
        return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }

    // For statements of our own (transaction control, migrations), never with outside text.
    Result Exec(const std::string& sql) { return Check(Result(PQexec(conn_, sql.c_str()))); }

    // Savepoint control takes the simple path and stays out of the statement cache; other
    // statements run prepared. Parameters travel as text and the server infers their types from
    // the statement.
    Result Run(std::string_view sql, const SqlParams& params) {
        if (params.empty() &&
            (StartsWith(sql, "SAVEPOINT") || StartsWith(sql, "RELEASE") || StartsWith(sql, "ROLLBACK"))) {
            return Exec(std::string(sql));
        }
        const std::string& name = Prepared(sql);
        // Sized up front: `values` points into these strings, so they must not move before the
        // call returns.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            const auto& v = params[i];
            // The pointer stays null, which libpq sends as SQL NULL; an empty string is sent as an
            // empty text.
            if (std::holds_alternative<std::nullptr_t>(v)) continue;
            if (auto p = std::get_if<int64_t>(&v)) {
                texts[i] = std::to_string(*p);
            } else if (auto d = std::get_if<double>(&v)) {
                char buffer[32];
                // 17 significant digits bring a double back bit for bit: 0.1 goes out as
                // 0.10000000000000001.
                std::snprintf(buffer, sizeof buffer, "%.17g", *d);
                texts[i] = buffer;
            } else {
                texts[i] = std::get<std::string>(v);
                // A text parameter is passed as a C string, so a NUL would silently cut the value
                // short.
                if (texts[i].find('\0') != std::string::npos) throw StoreError("text holds a NUL byte");
            }
            values[i] = texts[i].c_str();
        }
        return Check(Result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                           values.data(), nullptr, nullptr, 0)));
    }

  private:
    static std::string Trim(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    // Names count up per connection: s0, s1 and so on. The cache is keyed by the caller's text,
    // not the translated one, so a hit skips the translation. An entry is added after Check has
    // passed, so a statement that failed to prepare is tried again next time under the same name.
    // The returned reference survives later inserts, as unordered_map does not move its elements.
    const std::string& Prepared(std::string_view sql) {
        auto it = statements_.find(std::string(sql));
        if (it != statements_.end()) return it->second;
        std::string name("s");
        name += std::to_string(statements_.size());
        Check(Result(PQprepare(conn_, name.c_str(), PostgresStatement(sql).c_str(), 0, nullptr)));
        return statements_.emplace(std::string(sql), std::move(name)).first->second;
    }

    // Passes a good result through and turns anything else into an exception. A null result means
    // libpq could not produce one, so the message comes from the connection instead.
    Result Check(Result result) {
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        const std::string code = state ? state : "";
        const std::string message = Trim(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_));
        // libpq's own failures (a closed socket) carry no state code.
        if (PQstatus(conn_) != CONNECTION_OK || code.empty() || code.rfind("08", 0) == 0 ||
            code.rfind("57P", 0) == 0) {
            throw StoreUnavailable("PostgreSQL unavailable: " + message);
        }
        // Serialization failure, deadlock and unique violation: each comes from a clash with other
        // rows or transactions, so callers can tell it from a broken statement.
        if (code == "40001" || code == "40P01" || code == "23505") throw StoreConflict(message);
        throw StoreError(message);
    }

    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> statements_;
};

namespace {

constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Turns libpq's text form into a value by the column's type. Booleans become 1 or 0, so callers
// read them as integers; types not listed stay text, taken by length.
SqlValue Column(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return nullptr;
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
        case kBool:
            return int64_t{text[0] == 't' ? 1 : 0};
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
        case kFloat4:
        case kFloat8:
            return std::strtod(text, nullptr);
        case kNumeric:
            // SUM over BIGINT yields NUMERIC: "42" has no point or exponent and stays the exact
            // integer 42, while "1.50" becomes the double 1.5.
            if (std::strpbrk(text, ".eE")) return std::strtod(text, nullptr);
            return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
        default:
            return std::string(text, static_cast<size_t>(PQgetlength(result, row, column)));
    }
}

}  // namespace

class PostgresTransaction final : public Transaction {
  public:
    PostgresTransaction(PostgresStore& store, std::unique_ptr<PostgresConnection> connection, TxMode mode)
        : store_(store), connection_(std::move(connection)) {
        // A constructor that throws gets no destructor call, so the connection must go back here
        // or its slot in the pool would be lost.
        try {
            connection_->Exec(mode == TxMode::Write ? "BEGIN"
                                                    : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        } catch (...) {
            store_.Release(std::move(connection_));
            throw;
        }
    }
    // The rollback comes before Release, since a connection still inside a transaction would be
    // closed rather than pooled.
    ~PostgresTransaction() override {
        if (!done_) {
            try {
                connection_->Exec("ROLLBACK");
            } catch (...) {
                // A lost connection has nothing left to undo; it is closed, not pooled.
            }
        }
        store_.Release(std::move(connection_));
    }

    int64_t Execute(std::string_view sql, const SqlParams& params) override {
        Result result = connection_->Run(sql, params);
        const char* changed = PQcmdTuples(result.get());
        // libpq gives an empty string for statements without a row count: an UPDATE of three rows
        // answers 3, a CREATE TABLE 0.
        return changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
    }

    std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params) override {
        Result result = connection_->Run(sql, params);
        const int rows = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        std::vector<SqlRow> out;
        out.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<SqlValue> row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) row.push_back(Column(result.get(), r, c));
            out.emplace_back(std::move(row));
        }
        return out;
    }

    // lastval() is the session's latest sequence value, whatever table it served, so ask right
    // after the insert. It fails if the session has not used a sequence yet.
    int64_t LastInsertId() override { return QueryOne("SELECT lastval()")->Int(0); }

    void Commit() override {
        Result result = connection_->Exec("COMMIT");
        // Set once the server has answered, even if the answer was a rollback. If Exec throws, it
        // stays false and the destructor still tries ROLLBACK.
        done_ = true;
        // COMMIT of a transaction that a failed statement aborted succeeds, as a ROLLBACK.
        if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
            throw StoreError("the transaction was rolled back by an earlier failure");
        }
    }

    // Does not wait: false means another session holds the job. The lock belongs to the
    // transaction and goes with its commit or rollback, so there is no unlock.
    bool TryJobLock(int64_t job) override {
        return QueryOne("SELECT pg_try_advisory_xact_lock(?)", {job})->Int(0) != 0;
    }
    SqlDialect dialect() const override { return SqlDialect::Postgres; }

  private:
    PostgresStore& store_;
    std::unique_ptr<PostgresConnection> connection_;
    bool done_ = false;
};

PostgresStore::PostgresStore(std::string conninfo, int connections)
    : conninfo_(std::move(conninfo)), capacity_(static_cast<size_t>(std::max(1, connections))) {
    // The connection opened to test the address stays in the pool for the first transaction. A
    // count of 0 or less was raised to 1, or Acquire would wait forever.
    Release(Acquire());
}

PostgresStore::~PostgresStore() = default;

namespace {
// Connections the calling thread holds: a transaction opened while the thread holds another (a
// content refresh inside a sign-in) must not wait for the pool, whose other connections may all be
// held by transactions that wait for this thread's first one.
thread_local int heldByThread = 0;
}  // namespace

// Takes the most recently returned connection, or reserves a slot and opens a new one. The
// thread's count is raised here and lowered in Release, so both must run on the same thread.
std::unique_ptr<PostgresConnection> PostgresStore::Acquire(bool* pooled) {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_ || heldByThread > 0; });
        ++heldByThread;
        if (pooled) *pooled = !idle_.empty();
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The slot is claimed under the lock and the slow connect runs outside it; the handler
        // below gives the slot back on failure and wakes a waiter that may use it.
        ++open_;
    }
    try {
        return std::make_unique<PostgresConnection>(conninfo_);
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            --open_;
            --heldByThread;
        }
        released_.notify_one();
        throw;
    }
}

void PostgresStore::Release(std::unique_ptr<PostgresConnection> connection) {
    if (!connection) return;
    const bool reusable = connection->Reusable();
    if (!reusable) connection.reset();
    {
        std::lock_guard lock(mutex_);
        --heldByThread;
        // A thread that already held a connection may have pushed the count past capacity: with 8
        // allowed and 9 open, the first one released is closed, which brings it back to 8.
        if (reusable && open_ <= capacity_) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    // A surplus connection is still owned here and is closed after the mutex is let go.
    connection.reset();
    released_.notify_one();
}

std::unique_ptr<Transaction> PostgresStore::Begin(TxMode mode) {
    for (size_t attempt = 0;; ++attempt) {
        bool pooled = false;
        auto connection = Acquire(&pooled);
        try {
            // BEGIN changes nothing: on a dead connection it can be sent again on a new one.
            return std::make_unique<PostgresTransaction>(*this, std::move(connection), mode);
        } catch (const StoreUnavailable&) {
            // A restart can leave several dead connections idle, and each failed try discards one.
            // A fresh connection that fails means the server is really away. With capacity 8 the
            // tenth try is the last.
            if (!pooled || attempt > capacity_) throw;
        }
    }
}

namespace {
constexpr const char* kMigrationsTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, name TEXT NOT NULL, "
    "applied_ms BIGINT NOT NULL)";
}

std::vector<int> PostgresStore::AppliedMigrations() {
    // Write mode although it mostly reads: a read-only transaction would refuse the CREATE TABLE.
    auto tx = Begin(TxMode::Write);
    tx->Execute(kMigrationsTable);
    std::vector<int> versions;
    for (const auto& row : tx->Query("SELECT version FROM schema_migrations ORDER BY version")) {
        versions.push_back(static_cast<int>(row.Int(0)));
    }
    tx->Commit();
    return versions;
}

void PostgresStore::Migrate(const std::vector<Migration>& migrations) {
    std::vector<const Migration*> ordered;
    for (const auto& m : migrations) ordered.push_back(&m);
    // Sorting runs the steps in version order whatever order the caller lists them in, and puts
    // equal versions side by side: 3, 1, 3 becomes 1, 3, 3 and is refused before connecting.
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->version < b->version; });
    for (size_t i = 1; i < ordered.size(); ++i) {
        if (ordered[i]->version == ordered[i - 1]->version) {
            throw StoreError("two migrations share version " + std::to_string(ordered[i]->version));
        }
    }
    // On a connection of its own: the lock is the session's and goes when the connection closes.
    PostgresConnection connection(conninfo_);
    connection.Exec("SELECT pg_advisory_lock(" + std::to_string(kMigrationLock) + ")");
    connection.Exec(kMigrationsTable);
    // Read after the lock is held, so a process that waited sees what the one before it applied.
    // The ORDER BY is what makes the binary search below valid.
    std::vector<int64_t> applied;
    {
        Result rows = connection.Exec("SELECT version FROM schema_migrations ORDER BY version");
        for (int r = 0; r < PQntuples(rows.get()); ++r)
            applied.push_back(std::strtoll(PQgetvalue(rows.get(), r, 0), nullptr, 10));
    }
    for (const Migration* m : ordered) {
        if (std::binary_search(applied.begin(), applied.end(), int64_t{m->version})) continue;
        connection.Exec("BEGIN");
        try {
            // PQexec accepts several statements in one string, which a prepared statement does
            // not. The step and its row in schema_migrations share a transaction, so neither stays
            // without the other.
            connection.Exec(m->postgres.empty() ? PostgresSchema(m->sql) : m->postgres);
            (void)connection.Run(
                "INSERT INTO schema_migrations (version, name, applied_ms) VALUES (?, ?, "
                "(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT)",
                {static_cast<int64_t>(m->version), m->name});
            connection.Exec("COMMIT");
        } catch (const StoreError& e) {
            // A failing rollback must not hide the migration's own error. Steps committed before
            // this one stay applied, and a later run resumes here.
            try {
                connection.Exec("ROLLBACK");
            } catch (...) {
            }
            throw StoreError("migration " + std::to_string(m->version) + " (" + m->name +
                             ") failed: " + e.what());
        }
    }
}

}  // namespace server
