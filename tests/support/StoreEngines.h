#pragma once
// The store engines a store test runs on: SQLite in a temporary folder and PostgreSQL in a fresh
// database of the run's throw-away cluster. For TEST_P suites: INSTANTIATE_TEST_SUITE_P(Engines, X,
// test::kEngines, test::EngineName).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "PostgresCluster.h"
#include "RedisProcess.h"
#include "server/store/OpenStore.h"

namespace test {

enum class Engine { Sqlite, Postgres };

inline const auto kEngines = ::testing::Values(Engine::Sqlite, Engine::Postgres);

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// A --db value for a fresh, empty store; empty when the engine is not installed (the caller skips).
inline std::string FreshStoreLocation(Engine engine, const std::filesystem::path& dir) {
    if (engine == Engine::Sqlite) return (dir / "store.db").string();
    PostgresCluster* cluster = PostgresCluster::Shared();
    return cluster ? cluster->NewDatabase() : std::string();
}

// The store of the test servers (TestServer, EconomyServer): SQLite in `dir`, or a fresh PostgreSQL
// database when $TRIVIA_TEST_STORE is "postgres" (CTest runs the server suite both ways).
inline std::string TestServerStore(const std::filesystem::path& dir) {
    const char* engine = std::getenv("TRIVIA_TEST_STORE");
    if (!engine || std::string(engine) != "postgres") return (dir / "test.db").string();
    std::string location = FreshStoreLocation(Engine::Postgres, dir);
    if (location.empty())
        throw std::runtime_error("TRIVIA_TEST_STORE=postgres, but PostgreSQL is not installed");
    return location;
}

// With the servers on PostgreSQL, their rankings and counters go to a Redis of their own, as in a
// deployment of many processes; nullptr otherwise.
inline std::unique_ptr<RedisProcess> TestServerRedis() {
    const char* engine = std::getenv("TRIVIA_TEST_STORE");
    if (!engine || std::string(engine) != "postgres") return nullptr;
    auto redis = RedisProcess::Start();
    if (!redis) throw std::runtime_error("TRIVIA_TEST_STORE=postgres, but redis-server is not installed");
    return redis;
}

// A fixture with a temporary folder and a fresh store location of the parameter's engine.
class EngineTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/trivia-store-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        location_ = FreshStoreLocation(GetParam(), dir_);
        if (location_.empty()) GTEST_SKIP() << "PostgreSQL is not installed";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    [[nodiscard]] std::unique_ptr<server::Store> Open(int connections = 8) const {
        return server::OpenStore(location_, connections);
    }
    [[nodiscard]] bool Postgres() const { return GetParam() == Engine::Postgres; }

    std::filesystem::path dir_;
    std::string location_;
};

}  // namespace test
