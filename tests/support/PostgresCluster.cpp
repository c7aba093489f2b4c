/*
 * Runs PostgreSQL through a shell script and hands out databases over libpq. Shared picks the
 * cluster for the whole process, while StartOwn makes a private one in a new folder; owned_
 * records which kind it is and decides what the destructor cleans up. NewDatabase connects to the
 * "postgres" database, creates a new one beside it and remembers its name for that clean-up.
 */
#include "PostgresCluster.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace test {

namespace {

std::string Script() {
    return std::string(TRIVIA_SOURCE_DIR) + "/scripts/postgres-temp.sh";
}

bool Installed() {
    return std::system(("'" + Script() + "' available 2>/dev/null").c_str()) == 0;
}

std::string NewFolder() {
    char pattern[] = "/tmp/trivia-pg-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) throw std::runtime_error("mkdtemp failed");
    return dir;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

PostgresCluster::PostgresCluster(std::string dir, bool owned) : dir_(std::move(dir)), owned_(owned) {}

PostgresCluster::~PostgresCluster() {
    if (!owned_) {
        // CTest's cluster outlives this process: its databases go now, not at the end of the run.
        PGconn* conn = PQconnectdb(Url("postgres").c_str());
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        for (const auto& name : databases_)
            PQclear(PQexec(conn, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()));
        PQfinish(conn);
        return;
    }
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

PostgresCluster* PostgresCluster::Shared() {
    static std::once_flag once;
    static std::unique_ptr<PostgresCluster> shared;
    // Later calls get the same result, nullptr included. If starting throws, the flag stays unset
    // and the next call tries again.
    std::call_once(once, [] {
        if (const char* dir = std::getenv("TRIVIA_TEST_PG");
            dir && *dir && std::filesystem::exists(std::string(dir) + "/.s.PGSQL.5432")) {
            shared.reset(new PostgresCluster(dir, false));
            return;
        }
        shared = StartOwn();
    });
    return shared.get();
}

std::unique_ptr<PostgresCluster> PostgresCluster::StartOwn(bool durable) {
    if (!Installed()) return nullptr;
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(NewFolder(), true));
    // Must be set before Start, which reads it to choose the server settings.
    cluster->durable_ = durable;
    cluster->Start();
    return cluster;
}

void PostgresCluster::Start() {
    Run("'" + Script() + "' start '" + dir_ + "' '' " + (durable_ ? "shared_buffers=512MB" : "fsync=off"));
}

void PostgresCluster::Stop() {
    Run("'" + Script() + "' stop '" + dir_ + "'");
}

std::string PostgresCluster::Url(const std::string& database) const {
    // The host part is left empty and given as a folder instead, which makes libpq connect through
    // the unix socket there.
    return "postgresql://postgres@/" + database + "?host=" + dir_;
}

std::string PostgresCluster::NewDatabase() {
    static std::atomic<int> counter{0};
    // The process id keeps apart test processes that share one cluster, and the counter the
    // databases within one: process 4100 makes t4100_0, then t4100_1.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    PGconn* conn = PQconnectdb(Url("postgres").c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied into a string because the message belongs to the connection, which is closed
        // before the throw.
        error = PQerrorMessage(conn);
    } else {
        // The name is made here of digits; no outside text reaches the statement.
        PGresult* result = PQexec(conn, ("CREATE DATABASE " + name + " TEMPLATE template0").c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    if (!error.empty()) throw std::runtime_error("cannot create a test database: " + error);
    databases_.push_back(name);
    return Url(name);
}

}  // namespace test
