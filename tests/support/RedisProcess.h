#pragma once
// A redis-server of the test's own, without persistence, on a unix socket in a temporary folder.
#include <sys/types.h>

#include <memory>
#include <string>

namespace test {

class RedisProcess {
  public:
    // nullptr when redis-server is not installed.
    static std::unique_ptr<RedisProcess> Start();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // "unix:///tmp/.../redis.sock", the form --redis takes.
    [[nodiscard]] std::string url() const { return "unix://" + socket_; }
    // Kills the server and starts a new, empty one on the same socket.
    void RestartEmpty();
    void Kill();
    void Launch();

  private:
    explicit RedisProcess(std::string dir);
    std::string dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

}  // namespace test
