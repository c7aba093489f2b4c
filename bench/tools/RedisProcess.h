/*
 * Forks a child that becomes the Redis server, polls until it accepts a connection, then loads the
 * sorted set in batches over that same connection, which the page queries use later. Construction
 * does not throw when the server fails to come up; it leaves the connection null, so callers must
 * check ok() before asking for a page. The destructor undoes whatever part was reached.
 */
#pragma once
// A redis-server of this machine for one benchmark run: started on a free loopback port in a
// temporary folder, filled with `members` scores in one sorted set, stopped at exit.
#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class RedisProcess {
  public:
    explicit RedisProcess(int64_t members) {
        char pattern[] = "/tmp/trivia-bench-redis-XXXXXX";
        // On failure dir_ stays empty and pid_ stays -1, so the destructor has nothing to undo.
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        const int port = FreePort();
        pid_ = fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port);
            execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--dir",
                   dir_.c_str(), "--save", "", "--appendonly", "no", static_cast<char*>(nullptr));
            // Reached only if execlp fails. _exit skips the exit handlers and stream buffers
            // copied from the parent.
            _exit(127);
        }
        // Up to 200 tries 25 ms apart give the server about 5 seconds. hiredis can return a
        // context that carries an error, and that one must be freed too.
        for (int i = 0; i < 200 && !context_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            redisContext* c = redisConnect("127.0.0.1", port);
            if (c && !c->err) {
                context_ = c;
            } else if (c) {
                redisFree(c);
            }
        }
        if (!context_) return;
        // The fixed seed gives the same scores in every run.
        std::mt19937_64 random(1);
        // With 2,500 members the batches start at 1, 1001 and 2001, and the last holds 500.
        for (int64_t first = 1; first <= members; first += 1000) {
            std::vector<std::string> words = {"ZADD", "board"};
            for (int64_t i = first; i < first + 1000 && i <= members; ++i) {
                // ZADD takes the score before the member. Scores run from 0 to 49,999, so large
                // boards have ties.
                words.push_back(std::to_string(random() % 50'000));
                words.push_back("P" + std::to_string(i));
            }
            // These pointers refer into `words`, which must not change until the command is sent.
            std::vector<const char*> argv;
            std::vector<size_t> lengths;
            for (auto& w : words) {
                argv.push_back(w.c_str());
                lengths.push_back(w.size());
            }
            freeReplyObject(
                redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        }
    }
    ~RedisProcess() {
        if (context_) redisFree(context_);
        if (pid_ > 0) {
            // Waiting reaps the child and makes sure the server has exited before its folder is
            // removed.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    [[nodiscard]] bool ok() const { return context_ != nullptr; }

    // Members of one page from rank `start`; the reply's size.
    size_t PageOf7(int start) {
        // Both ends of the range are inclusive, so start 0 asks for ranks 0 to 6. Scores come as
        // separate elements, so a full page counts 14.
        auto* reply = static_cast<redisReply*>(
            redisCommand(context_, "ZREVRANGE board %d %d WITHSCORES", start, start + 6));
        const size_t n = reply ? reply->elements : 0;
        freeReplyObject(reply);
        return n;
    }

  private:
    // Binding to port 0 makes the system pick a port, getsockname reveals it, and closing the
    // socket frees it for the server.
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    std::string dir_;
    // The destructor signals only a positive pid: kill with -1 would reach every process it may
    // signal.
    pid_t pid_ = -1;
    redisContext* context_ = nullptr;
};

}  // namespace bench
