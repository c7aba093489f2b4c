/*
 * Runs a real redis-server as a child process, reached through a unix socket in a temporary
 * folder. Launch forks the server and waits for its socket file; Kill ends it and collects it.
 * RestartEmpty is the two in turn, and the folder lasts until the object is destroyed.
 */
#include "RedisProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace test {

namespace {
constexpr const char* kServer = "/usr/bin/redis-server";
}

std::unique_ptr<RedisProcess> RedisProcess::Start() {
    if (access(kServer, X_OK) != 0) return nullptr;
    char pattern[] = "/tmp/trivia-redis-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) throw std::runtime_error("mkdtemp failed");
    std::unique_ptr<RedisProcess> redis(new RedisProcess(dir));
    redis->Launch();
    return redis;
}

RedisProcess::RedisProcess(std::string dir) : dir_(std::move(dir)), socket_(dir_ + "/redis.sock") {}

RedisProcess::~RedisProcess() {
    Kill();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void RedisProcess::Launch() {
    std::error_code ec;
    // A killed server leaves its socket file behind, and the wait below would take that for the
    // new server being ready.
    std::filesystem::remove(socket_, ec);
    pid_ = fork();
    if (pid_ == 0) {
        // Goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(kServer, kServer, "--port", "0", "--unixsocket", socket_.c_str(), "--save", "", "--appendonly",
              "no", "--dir", dir_.c_str(), "--logfile", (dir_ + "/redis.log").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits up to 500 times 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(socket_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!std::filesystem::exists(socket_)) throw std::runtime_error("redis-server did not start");
}

void RedisProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a second Kill do nothing, so the destructor may follow an explicit one.
    pid_ = -1;
}

void RedisProcess::RestartEmpty() {
    Kill();
    Launch();
}

}  // namespace test
