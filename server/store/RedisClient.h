#pragma once
// A small pool of Redis connections (hiredis) for what the server processes share: rankings,
// counters, change notifications. Commands are argument lists (binary safe, never text pasted into
// a command); scripts run by their digest, loaded on first use. A connection that fails is dropped
// and the next command connects again.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct redisContext;

namespace server {

// One reply. Arrays nest.
struct RedisReply {
    enum class Kind { Nil, Integer, String, Array, Status, Error };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;
    std::vector<RedisReply> elements;

    [[nodiscard]] bool IsNil() const { return kind == Kind::Nil; }
};

// Where a Redis server listens: redis://HOST[:PORT][/DB] or unix:///PATH.
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string socket;  // non-empty: a unix socket
    int database = 0;
    // Throws std::invalid_argument for anything else.
    [[nodiscard]] static RedisAddress Parse(const std::string& url);
};

// A Lua script with its digest, for RedisClient::Eval.
struct RedisScript {
    explicit RedisScript(std::string source);
    std::string source;
    std::string sha1;
};

class RedisConnection;

class RedisClient {
  public:
    // Connects once, so that a wrong address fails at start: throws StoreUnavailable.
    explicit RedisClient(RedisAddress address, int connections = 8);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Throws StoreUnavailable when Redis cannot be reached, StoreError for an error reply. A pooled
    // connection that Redis closed meanwhile (a restart) is replaced and the command sent again:
    // the old server never ran it.
    RedisReply Command(const std::vector<std::string>& args);
    RedisReply Eval(const RedisScript& script, const std::vector<std::string>& keys,
                    const std::vector<std::string>& args);
    // Sends every command before reading any reply (one round trip for many writes); answers the
    // replies in order, error replies among them (Kind::Error); a lost connection throws
    // StoreUnavailable.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);

    [[nodiscard]] const RedisAddress& address() const { return address_; }
    // A connection outside the pool (for a subscriber, which blocks on its own). Throws
    // StoreUnavailable.
    [[nodiscard]] std::unique_ptr<RedisConnection> Connect() const;

  private:
    // `pooled`: set when the connection had served before (and may have died since).
    std::unique_ptr<RedisConnection> Acquire(bool* pooled = nullptr);
    void Release(std::unique_ptr<RedisConnection> connection);

    RedisAddress address_;
    size_t capacity_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable released_;
};

// One connection. Not shared between threads.
class RedisConnection {
  public:
    explicit RedisConnection(const RedisAddress& address);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    RedisReply Command(const std::vector<std::string>& args);
    void Append(const std::vector<std::string>& args);
    // The next reply (of an appended command, or a message of a subscription).
    RedisReply Read();
    [[nodiscard]] bool broken() const { return broken_; }
    // Makes a Read blocked on another thread return (for a subscriber's stop).
    void Shutdown();

  private:
    redisContext* context_ = nullptr;
    bool broken_ = false;
};

}  // namespace server
