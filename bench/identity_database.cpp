// The identity provider and the realtime database in a real trivia-server process (its own process,
// so that 10,000 streams' sockets on each side fit the descriptor limit): e-mail sign-ins per second
// on one client (an Argon2id verification takes one core), a write to one save delivered to its
// watcher with 1,000 streams open (p50, p99), and 10,000 streams on one path: the time from a write
// to its delivery on each of them (p50, p99, last) and the server's resident memory per stream; and a
// write on one of two processes (PostgreSQL and Redis) delivered to its watcher on the other.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/accounts/PasswordHasher.h"
#include "support/PostgresCluster.h"
#include "support/RedisProcess.h"
#include "support/ServerCluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// trivia-server beside this benchmark in the build tree, or TRIVIA_SERVER_BIN.
std::string ServerBinary() {
    if (const char* env = std::getenv("TRIVIA_SERVER_BIN")) return env;
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" /
            "trivia-server")
        .string();
}

class ServerProcess {
  public:
    ServerProcess() {
        dir_ = std::filesystem::temp_directory_path() / ("trivia-identity-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Its output goes to a file, so that a full pipe never stalls it.
        const std::string log = (dir_ / "server.out").string();
        pid_ = fork();
        if (pid_ == 0) {
            FILE* out = std::fopen(log.c_str(), "w");
            if (!out) _exit(126);
            dup2(fileno(out), 1);
            const std::string db = (dir_ / "bench.db").string();
            const std::string bin = ServerBinary();
            execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", db.c_str(), "--assets", "", "--pictures",
                  "", static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto until = Clock::now() + std::chrono::seconds(30);
        std::string line;
        while (Clock::now() < until) {
            std::ifstream in(log);
            if (std::getline(in, line) && !in.eof()) break;
            line.clear();
            usleep(20000);
        }
        if (line.empty()) throw std::runtime_error("trivia-server did not start: " + ServerBinary());
        port_ = std::stoi(line.substr(line.rfind(':') + 1));
    }
    ~ServerProcess() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(dir_);
    }
    [[nodiscard]] int port() const { return port_; }
    // Resident memory of the server, in KiB.
    [[nodiscard]] long RssKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                long kib = 0;
                status >> kib;
                return kib;
            }
            status.ignore(1 << 12, '\n');
        }
        return 0;
    }

  private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("connect");
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// JSON calls on one keep-alive socket, read by Content-Length.
class Api {
  public:
    explicit Api(int port) : fd_(Connect(port)) {}
    ~Api() { close(fd_); }
    json Post(const std::string& path, const json& body, const std::string& idToken = "") {
        const std::string text = body.dump();
        std::string request = "POST " + path + " HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\n";
        if (!idToken.empty()) request += "Authorization: Bearer " + idToken + "\r\n";
        request += "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
        if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            throw std::runtime_error("send");
        size_t end;
        while ((end = in_.find("\r\n\r\n")) == std::string::npos) Receive();
        const size_t at = in_.find("Content-Length: ");
        const size_t length = std::stoul(in_.substr(at + 16));
        while (in_.size() < end + 4 + length) Receive();
        json reply = json::parse(in_.substr(end + 4, length));
        in_.erase(0, end + 4 + length);
        return reply;
    }

  private:
    void Receive() {
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) throw std::runtime_error("connection closed");
        in_.append(buffer, static_cast<size_t>(n));
    }
    int fd_;
    std::string in_;
};

// Stream sockets read with epoll; counts the value events each has received.
class Streams {
  public:
    Streams() : epoll_(epoll_create1(0)) {}
    ~Streams() {
        for (auto& [fd, s] : byFd_) close(fd);
        close(epoll_);
    }
    void Open(int port, const std::string& path, const std::string& idToken) {
        const int fd = Connect(port);
        const std::string request = "GET /db/v1/watch?path=" + path +
                                    " HTTP/1.1\r\nHost: b\r\nAuthorization: Bearer " + idToken + "\r\n\r\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            throw std::runtime_error("send");
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
        byFd_[fd] = {};
        order_.push_back(fd);
    }
    [[nodiscard]] size_t size() const { return order_.size(); }
    [[nodiscard]] int Events(size_t i) { return byFd_[order_[i]].events; }
    [[nodiscard]] Clock::time_point LastEvent(size_t i) { return byFd_[order_[i]].last; }
    // Reads until every stream in [from, to) has `count` events or the time runs out.
    bool WaitAll(size_t from, size_t to, int count, std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        size_t done = 0;
        for (size_t i = from; i < to; ++i) done += Events(i) >= count;
        epoll_event ready[256];
        char buffer[65536];
        while (done < to - from) {
            if (Clock::now() > until) return false;
            const int n = epoll_wait(epoll_, ready, 256, 100);
            const auto now = Clock::now();
            for (int k = 0; k < n; ++k) {
                State& s = byFd_[ready[k].data.fd];
                const ssize_t got = recv(ready[k].data.fd, buffer, sizeof buffer, 0);
                if (got <= 0) continue;
                s.tail.append(buffer, static_cast<size_t>(got));
                size_t at;
                while ((at = s.tail.find("event: value")) != std::string::npos) {
                    ++s.events;
                    s.last = now;
                    s.tail.erase(0, at + 12);
                }
                if (s.tail.size() > 64) s.tail.erase(0, s.tail.size() - 64);
            }
            done = 0;
            for (size_t i = from; i < to; ++i) done += Events(i) >= count;
        }
        return true;
    }

  private:
    struct State {
        int events = 0;
        Clock::time_point last;
        std::string tail;
    };
    int epoll_;
    std::unordered_map<int, State> byFd_;
    std::vector<int> order_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_Argon2idVerify(benchmark::State& state) {
    const server::PasswordHasher hasher(1);
    const std::string hash = hasher.Hash("secreto1");
    for (auto _ : state) benchmark::DoNotOptimize(hasher.Verify(hash, "secreto1"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Argon2idVerify)->Unit(benchmark::kMillisecond);

// One client signing in again and again: the server spends one core on each, so this is the rate
// per core.
void BM_EmailSignIn(benchmark::State& state) {
    ServerProcess server;
    Api api(server.port());
    api.Post("/identity/v1/signUp", {{"email", "bench@example.com"}, {"password", "secreto1"}});
    for (auto _ : state) {
        auto r = api.Post("/identity/v1/signInWithPassword",
                          {{"email", "bench@example.com"}, {"password", "secreto1"}});
        if (!r.contains("idToken")) state.SkipWithError("sign-in refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmailSignIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// `count` streams, each on its own user's save, opened on the process at `watchPort`; a write to one
// save through the process at `writePort` until its watcher has it. `rssKiB` (may be empty) measures
// the watching process.
void WriteToDelivery(benchmark::State& state, size_t count, int writePort, int watchPort,
                     const std::function<long()>& rssKiB) {
    Api api(writePort);
    std::vector<std::string> tokens, paths;
    Streams streams;
    const long rssBefore = rssKiB ? rssKiB() : 0;
    for (size_t i = 0; i < count; ++i) {
        auto guest = api.Post("/identity/v1/signInAnonymously", json::object());
        tokens.push_back(guest["idToken"]);
        paths.push_back("/users/" + guest["user"]["uid"].get<std::string>());
        streams.Open(watchPort, paths.back(), tokens.back());
    }
    if (!streams.WaitAll(0, count, 1, std::chrono::seconds(120))) state.SkipWithError("streams did not open");
    const long rssAfter = rssKiB ? rssKiB() : 0;
    std::vector<double> samples;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % count;
        const int before = streams.Events(k);
        const auto t0 = Clock::now();
        api.Post("/db/v1/set", {{"path", paths[k]}, {"value", {{"n", i}}}}, tokens[k]);
        if (!streams.WaitAll(k, k + 1, before + 1, std::chrono::seconds(5)))
            state.SkipWithError("not delivered");
        const double seconds = std::chrono::duration<double>(streams.LastEvent(k) - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
    }
    state.counters["p50_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    if (rssKiB)
        state.counters["rss_per_stream_KiB"] =
            static_cast<double>(rssAfter - rssBefore) / static_cast<double>(count);
}

// `range(0)` streams on one process, each on its own user's save.
void BM_WriteToDelivery(benchmark::State& state) {
    ServerProcess server;
    WriteToDelivery(state, static_cast<size_t>(state.range(0)), server.port(), server.port(),
                    [&server] { return server.RssKiB(); });
}
BENCHMARK(BM_WriteToDelivery)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

// The same with two processes on one PostgreSQL and one Redis: written on one, watched on the other,
// so every change crosses Redis pub/sub and a read of the document.
void BM_WriteToDeliveryAcrossProcesses(benchmark::State& state) {
    auto postgres = test::PostgresCluster::StartOwn();
    auto redis = test::RedisProcess::Start();
    if (!postgres || !redis) return state.SkipWithError("PostgreSQL or Redis is not installed");
    test::ServerClusterOptions options;
    options.serverBinary = ServerBinary();
    options.db = postgres->NewDatabase();
    options.redis = redis->url();
    options.processes = 2;
    options.threads = 16;
    options.balancer = false;
    test::ServerCluster servers(options);
    WriteToDelivery(state, static_cast<size_t>(state.range(0)), servers.port(0), servers.port(1), {});
}
BENCHMARK(BM_WriteToDeliveryAcrossProcesses)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

// `range(0)` streams on one save: a write until every watcher has it.
void BM_FanOut(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    ServerProcess server;
    Api api(server.port());
    auto guest = api.Post("/identity/v1/signInAnonymously", json::object());
    const std::string token = guest["idToken"];
    const std::string path = "/users/" + guest["user"]["uid"].get<std::string>();
    const long rssBefore = server.RssKiB();
    Streams streams;
    for (size_t i = 0; i < count; ++i) streams.Open(server.port(), path, token);
    if (!streams.WaitAll(0, count, 1, std::chrono::seconds(120))) state.SkipWithError("streams did not open");
    const long rssAfter = server.RssKiB();
    std::vector<double> each, last;
    int round = 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        api.Post("/db/v1/set", {{"path", path}, {"value", {{"n", round}}}}, token);
        ++round;
        if (!streams.WaitAll(0, count, round, std::chrono::seconds(30))) state.SkipWithError("not delivered");
        double slowest = 0;
        for (size_t i = 0; i < count; ++i) {
            const double ms = std::chrono::duration<double, std::milli>(streams.LastEvent(i) - t0).count();
            each.push_back(ms);
            slowest = std::max(slowest, ms);
        }
        last.push_back(slowest);
        state.SetIterationTime(slowest / 1e3);
    }
    state.counters["rss_per_stream_KiB"] =
        static_cast<double>(rssAfter - rssBefore) / static_cast<double>(count);
    state.counters["each_p50_ms"] = Percentile(each, 0.5);
    state.counters["each_p99_ms"] = Percentile(each, 0.99);
    state.counters["last_p50_ms"] = Percentile(last, 0.5);
}
BENCHMARK(BM_FanOut)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
