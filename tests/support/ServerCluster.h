#pragma once
// Several trivia-server processes on one PostgreSQL database and one Redis, behind HAProxy, each a
// real process of the built binary, in a temporary folder: the deployment of scripts/cluster.sh,
// for tests and benchmarks. Stopped (servers, then the balancer) when destroyed.
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

struct ServerClusterOptions {
    std::string serverBinary;  // trivia-server
    std::string db;            // postgresql:// URL
    std::string redis;         // --redis URL; empty: none
    int processes = 2;
    int threads = 16;
    bool balancer = true;
};

class ServerCluster {
  public:
    // Throws std::runtime_error when a part does not start.
    explicit ServerCluster(ServerClusterOptions options);
    ~ServerCluster();
    ServerCluster(const ServerCluster&) = delete;
    ServerCluster& operator=(const ServerCluster&) = delete;

    [[nodiscard]] int size() const { return static_cast<int>(servers_.size()); }
    // The port of server `i`, and of the balancer in front of them all.
    [[nodiscard]] int port(int i) const { return servers_.at(static_cast<size_t>(i)).port; }
    [[nodiscard]] int balancerPort() const { return balancerPort_; }
    // SIGKILL: the process ends at once, mid-request.
    void Kill(int i);
    [[nodiscard]] const std::string& dir() const { return dir_; }

  private:
    struct Server {
        pid_t pid = -1;
        int port = 0;
    };
    Server StartServer(int i);
    void StartBalancer();

    ServerClusterOptions options_;
    std::string dir_;
    std::vector<Server> servers_;
    pid_t balancer_ = -1;
    int balancerPort_ = 0;
};

// A port that was free a moment ago (for the balancer, which cannot report the port it bound).
[[nodiscard]] int FreePort();

}  // namespace test
