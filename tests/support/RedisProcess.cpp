#include "RedisProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace test {

namespace {
constexpr const char* kServer = "/usr/bin/redis-server";

bool Accepts(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}
}  // namespace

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
    // The socket's file appears when Redis binds it, a moment before it listens: wait until a
    // connection is taken, or an early client is refused.
    for (int i = 0; i < 500 && !Accepts(socket_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!Accepts(socket_)) throw std::runtime_error("redis-server did not start");
}

void RedisProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void RedisProcess::RestartEmpty() {
    Kill();
    Launch();
}

}  // namespace test
