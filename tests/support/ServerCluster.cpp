/*
 * Runs the server processes and an optional HAProxy through fork and exec, and holds their process
 * ids until they are ended and reaped. The constructor makes the folder, starts the servers one
 * after another, and then writes the balancer's configuration from the ports they reported, so
 * that order is fixed. StartServer learns a port from the child's standard output, while
 * StartBalancer picks one with FreePort and probes it with Accepts. The destructor and the
 * constructor's catch block both end processes through Stop.
 */
#include "ServerCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

// Reaps the child as well as signalling it, so no zombie stays behind. 500 tries 10 ms apart give
// it about 5 seconds; SIGKILL cannot be ignored, so the last waitpid may block.
void Stop(pid_t pid, int signal) {
    // Kill leaves -1 behind, and kill() with 0 or -1 would signal many processes instead of one.
    if (pid <= 0) return;
    kill(pid, signal);
    // A server finishes its open requests first; give it a few seconds, then end it.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed before returning so that another process can bind the port.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

ServerCluster::ServerCluster(ServerClusterOptions options) : options_(std::move(options)) {
    char pattern[] = "/tmp/trivia-cluster-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) throw std::runtime_error("mkdtemp failed");
    dir_ = dir;
    // A constructor that throws never gets its destructor run, so the servers already in the list
    // are ended here.
    try {
        // The first one migrates the database; the others start beside each other.
        servers_.push_back(StartServer(0));
        for (int i = 1; i < options_.processes; ++i) servers_.push_back(StartServer(i));
        if (options_.balancer) StartBalancer();
    } catch (...) {
        for (auto& s : servers_) Stop(s.pid, SIGKILL);
        throw;
    }
}

ServerCluster::~ServerCluster() {
    for (auto& s : servers_) Stop(s.pid, SIGTERM);
    Stop(balancer_, SIGTERM);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Keeps the entry with pid -1, so the other indexes stay valid, a second Kill does nothing and the
// destructor skips it. A bad index throws std::out_of_range.
void ServerCluster::Kill(int i) {
    auto& s = servers_.at(static_cast<size_t>(i));
    if (s.pid <= 0) return;
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
    s.pid = -1;
}

// Blocks until the child has printed its first line, for up to 60 seconds. The child gets port 0,
// so its real port is known from that line alone.
ServerCluster::Server ServerCluster::StartServer(int i) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    const std::string log = dir_ + "/server-" + std::to_string(i) + ".log";
    std::vector<std::string> args = {options_.serverBinary,
                                     "--port",
                                     "0",
                                     "--db",
                                     options_.db,
                                     "--threads",
                                     std::to_string(options_.threads),
                                     "--pictures",
                                     ""};
    if (!options_.redis.empty()) {
        args.push_back("--redis");
        args.push_back(options_.redis);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffered output copied from
        // the parent.
        _exit(127);
    }
    // While the parent held this write end, read would not report end of file after the child
    // died, and the loop would run to its deadline.
    close(out[1]);
    // The first line is the base URL, once the port is bound and the store migrated.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.find('\n') == std::string::npos || colon == std::string::npos) {
        Stop(pid, SIGKILL);
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        throw std::runtime_error("trivia-server " + std::to_string(i) + " did not start: " + text);
    }
    return {pid, std::stoi(line.substr(colon + 1))};
}

void ServerCluster::StartBalancer() {
    balancerPort_ = FreePort();
    const std::string config = dir_ + "/haproxy.cfg";
    {
        // The inner block closes the stream, so the configuration is written out before HAProxy
        // reads it.
        std::ofstream cfg(config);
        // Only a request that never reached a server is sent to another one: a request that a dying
        // server took may have committed, and running it twice could spend twice.
        cfg << "global\n  maxconn 4000\n"
               "defaults\n  mode http\n  timeout connect 1s\n  timeout client 60s\n  timeout server 60s\n"
               "  retries 3\n  option redispatch 1\n  retry-on conn-failure\n  option http-keep-alive\n"
               "frontend trivia\n  bind 127.0.0.1:"
            << balancerPort_
            << "\n  default_backend servers\n"
               "backend servers\n  balance roundrobin\n";
        for (size_t i = 0; i < servers_.size(); ++i) {
            cfg << "  server s" << i << " 127.0.0.1:" << servers_[i].port
                << " check inter 250 fall 1 rise 2\n";
        }
    }
    balancer_ = fork();
    if (balancer_ == 0) {
        const std::string log = dir_ + "/haproxy.log";
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
            dup2(err, STDOUT_FILENO);
        }
        // -db keeps HAProxy in the foreground, so the forked pid stays the one to stop.
        execl(kHaproxy, kHaproxy, "-db", "-f", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && !Accepts(balancerPort_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Accepts(balancerPort_))
        throw std::runtime_error("haproxy did not start; see " + dir_ + "/haproxy.log");
}

}  // namespace test
