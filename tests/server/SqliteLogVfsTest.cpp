#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "server/store/SqliteLogVfs.h"

namespace {

// A connection of its own, through the log's file system or through SQLite's default one (as any
// other program opening the file would).
class Connection {
  public:
    Connection(const std::string& path, const char* vfs) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    }
    std::string One(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        std::string value = sqlite3_step(stmt) == SQLITE_ROW
                                ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                : "no row";
        sqlite3_finalize(stmt);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteLogVfsTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("log-vfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "t.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string path_;
};

// Commits of one page, of many (more than one write call holds), and one that outgrows the writer's
// page cache so that pages go to the log before the commit: after each, a reader of another
// connection of the same file system and one of SQLite's own see all of it and nothing of the one
// rolled back, and the file checks whole.
TEST_F(SqliteLogVfsTest, EveryCommitIsWholeToReadersAtOnceAndARollbackLeavesNothing) {
    Connection writer(path_, server::SqliteLogVfs::Name());
    Connection sameVfs(path_, server::SqliteLogVfs::Name());
    Connection system(path_, nullptr);
    writer.Exec("PRAGMA cache_size=20; CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
    struct Case {
        const char* what;
        int rows;
        bool commit;
    };
    const Case cases[] = {{"one row", 1, true},
                          {"a rolled back spill", 3000, false},
                          {"about 200 pages", 800, true},
                          {"a spill", 3000, true},
                          {"one row after the spill", 1, true}};
    long expected = 0;
    for (const Case& c : cases) {
        writer.Exec("BEGIN IMMEDIATE");
        writer.Exec(
            "INSERT INTO t (body) SELECT hex(randomblob(500)) FROM (WITH RECURSIVE n(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(c.rows) + ") SELECT i FROM n)");
        writer.Exec(c.commit ? "COMMIT" : "ROLLBACK");
        if (c.commit) expected += c.rows;
        for (Connection* reader : {&sameVfs, &system}) {
            EXPECT_EQ(reader->One("SELECT COUNT(*) FROM t"), std::to_string(expected)) << c.what;
            EXPECT_EQ(reader->One("SELECT COUNT(*) FROM t WHERE length(body) <> 1000"), "0") << c.what;
        }
    }
    EXPECT_EQ(system.One("PRAGMA integrity_check"), "ok");
}

// What was committed is in the files once the commit returns: a process that opens them after this
// one lets go (here, without a checkpoint or a clean close of the log) finds every row.
TEST_F(SqliteLogVfsTest, ACommittedLogIsReadByAFreshOpenerWithoutACheckpoint) {
    {
        Connection writer(path_, server::SqliteLogVfs::Name());
        writer.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        for (int i = 0; i < 50; ++i) writer.Exec("INSERT INTO t (body) VALUES (hex(randomblob(300)))");
        // Copied aside while the writer still holds the files: what a kill would leave on disk.
        for (const char* suffix : {"", "-wal"}) {
            std::filesystem::copy_file(path_ + suffix, (dir_ / "copy.db").string() + suffix);
        }
    }
    Connection fresh((dir_ / "copy.db").string(), nullptr);
    EXPECT_EQ(fresh.One("SELECT COUNT(*) FROM t"), "50");
    EXPECT_EQ(fresh.One("PRAGMA integrity_check"), "ok");
}

}  // namespace
