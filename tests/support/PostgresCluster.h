#pragma once
// A throw-away PostgreSQL cluster for tests (scripts/postgres-temp.sh): the one CTest's fixture
// started for the whole run, or one of this process's own. Each test takes a fresh database in it.
#include <memory>
#include <string>
#include <vector>

namespace test {

class PostgresCluster {
  public:
    // The cluster shared by this test run: CTest's (in the folder TRIVIA_TEST_PG names, or $TRIVIA_TEST_PG),
    // else one started on first use and stopped when the process ends. nullptr when PostgreSQL is not
    // installed.
    static PostgresCluster* Shared();
    // A cluster of the caller's own, in a new temporary folder (for tests that stop and start it);
    // nullptr when PostgreSQL is not installed. Stopped and removed when destroyed.
    // `durable`: PostgreSQL's own settings (fsync on), for benchmarks; tests run without fsync.
    static std::unique_ptr<PostgresCluster> StartOwn(bool durable = false);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates an empty database and answers its postgresql:// URL.
    [[nodiscard]] std::string NewDatabase();
    void Stop();
    void Start();

  private:
    PostgresCluster(std::string dir, bool owned);
    [[nodiscard]] std::string Url(const std::string& database) const;

    std::string dir_;
    bool owned_ = false;
    bool durable_ = false;
    std::vector<std::string> databases_;
};

}  // namespace test
