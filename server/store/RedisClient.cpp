/*
 * Sends commands to Redis through hiredis and copies the replies into plain values. Command and
 * Pipeline borrow a connection with Acquire, queue arguments with Append, collect answers with
 * Read and give the connection back with Release, which drops it if it was marked broken. Eval is
 * built on Command, and Connect makes a connection that the pool does not count. The idle list and
 * the open count are shared between threads under one mutex, which is not held during network
 * traffic.
 */
#include "server/store/RedisClient.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "server/store/Store.h"

namespace server {

namespace {

// Makes a deep copy, arrays by recursion, so that the hiredis reply can be freed at once. Text is
// taken by length and may hold NUL bytes. Types not listed, nil among them, keep the default kind
// Nil. An error inside an array stays an element and throws nothing.
RedisReply Convert(const redisReply* reply) {
    RedisReply out;
    switch (reply->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_STRING:
            out.kind = RedisReply::Kind::String;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Status;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (size_t i = 0; i < reply->elements; ++i) out.elements.push_back(Convert(reply->element[i]));
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

RedisAddress RedisAddress::Parse(const std::string& url) {
    RedisAddress address;
    if (url.rfind("unix://", 0) == 0) {
        address.socket = url.substr(7);
        if (address.socket.empty() || address.socket[0] != '/')
            throw std::invalid_argument("unix:// needs a path");
        return address;
    }
    if (url.rfind("redis://", 0) != 0)
        throw std::invalid_argument("a Redis address is redis://HOST[:PORT][/DB] or unix:///PATH");
    std::string rest = url.substr(8);
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (!db.empty()) {
            if (db.find_first_not_of("0123456789") != std::string::npos || db.size() > 4) {
                throw std::invalid_argument("the Redis database is a number");
            }
            address.database = std::stoi(db);
        }
    }
    if (rest.find('@') != std::string::npos)
        throw std::invalid_argument("credentials in the Redis address are not supported");
    if (auto colon = rest.rfind(':'); colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        // The order matters: stoi runs after the text is known to be one to five digits, so it
        // neither throws nor overflows. 99999 gets that far and fails the comparison.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535) {
            throw std::invalid_argument("the Redis port is a number from 1 to 65535");
        }
        address.port = std::stoi(port);
        rest = rest.substr(0, colon);
    }
    if (!rest.empty()) address.host = rest;
    return address;
}

// EVALSHA finds a script by the lower-case hex SHA-1 of its exact text, so `source` must not
// change after this.
RedisScript::RedisScript(std::string text) : source(std::move(text)) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest);
    char hex[2 * SHA_DIGEST_LENGTH + 1];
    // Each step writes two digits and a NUL that the next one overwrites; the last NUL lands in
    // the extra byte. The byte 0x0a gives "0a", its leading zero kept.
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    sha1 = hex;
}

RedisConnection::RedisConnection(const RedisAddress& address) {
    // hiredis writes with write(): a Redis that went away must fail the command, not end the
    // process with SIGPIPE.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    // Two seconds bound the connecting, not later reads: a subscriber may wait in Read for as long
    // as no message comes.
    const timeval timeout{2, 0};
    context_ = address.socket.empty() ? redisConnectWithTimeout(address.host.c_str(), address.port, timeout)
                                      : redisConnectUnixWithTimeout(address.socket.c_str(), timeout);
    if (!context_ || context_->err) {
        // Copied before redisFree, which takes errstr with it.
        const std::string message = context_ ? context_->errstr : "out of memory";
        redisFree(context_);
        context_ = nullptr;
        throw StoreUnavailable("cannot connect to Redis: " + message);
    }
    // A subscriber only reads: keep-alive probes are how it learns of a peer gone without a word (a
    // machine that vanished), so that it connects again.
    if (address.socket.empty()) (void)redisEnableKeepAlive(context_);
    // The selected database belongs to the connection, so each new one has to choose it again.
    if (address.database != 0) (void)Command({"SELECT", std::to_string(address.database)});
}

RedisConnection::~RedisConnection() {
    redisFree(context_);
}

// Formats the command into hiredis's output buffer, which a later Read sends. Each Append
// therefore needs one Read, in the same order, or replies would be matched to the wrong commands.
// Lengths go along, so arguments may hold any bytes.
void RedisConnection::Append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lengths.data()) !=
        REDIS_OK) {
        broken_ = true;
        throw StoreUnavailable(std::string("Redis: ") + context_->errstr);
    }
}

// Flushes what was appended, then blocks until a reply is there. After a failure the stream can no
// longer be matched to commands, so broken_ is set and stays set. Error replies are returned as
// values here; Command is what turns them into exceptions.
RedisReply RedisConnection::Read() {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
        broken_ = true;
        throw StoreUnavailable(std::string("Redis: ") +
                               (context_->errstr[0] ? context_->errstr : "connection lost"));
    }
    auto* reply = static_cast<redisReply*>(raw);
    RedisReply out = Convert(reply);
    freeReplyObject(reply);
    return out;
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
    Append(args);
    RedisReply reply = Read();
    if (reply.kind == RedisReply::Kind::Error) {
        // An error reply: the command was wrong, the connection is fine.
        if (reply.text.rfind("LOADING", 0) == 0 || reply.text.rfind("BUSY", 0) == 0) {
            throw StoreUnavailable("Redis: " + reply.text);
        }
        throw StoreError("Redis: " + reply.text);
    }
    return reply;
}

// Called from another thread while Read blocks. It ends the traffic but leaves the descriptor and
// the context to their owner; the blocked Read then sees the end of the stream and throws. The
// caller must keep the object alive meanwhile.
void RedisConnection::Shutdown() {
    if (context_ && context_->fd >= 0) shutdown(context_->fd, SHUT_RDWR);
}

RedisClient::RedisClient(RedisAddress address, int connections)
    : address_(std::move(address)), capacity_(static_cast<size_t>(std::max(1, connections))) {
    // Opens one connection to test the address and leaves it in the pool.
    Release(Acquire());
}

RedisClient::~RedisClient() = default;

std::unique_ptr<RedisConnection> RedisClient::Connect() const {
    return std::make_unique<RedisConnection>(address_);
}

// Waits while every slot is in use. Callers here hold one connection at a time, so a thread does
// not wait for a slot it occupies itself.
std::unique_ptr<RedisConnection> RedisClient::Acquire(bool* pooled) {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
        if (pooled) *pooled = !idle_.empty();
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // Reserves the slot before connecting without the lock; a failed connect returns it and
        // wakes one waiter.
        ++open_;
    }
    try {
        return Connect();
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            --open_;
        }
        released_.notify_one();
        throw;
    }
}

// Null is treated like a broken connection: its slot is given up, and a waiting thread may open a
// new one.
void RedisClient::Release(std::unique_ptr<RedisConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection && !connection->broken()) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    released_.notify_one();
}

RedisReply RedisClient::Command(const std::vector<std::string>& args) {
    for (size_t attempt = 0;; ++attempt) {
        bool pooled = false;
        auto connection = Acquire(&pooled);
        try {
            RedisReply reply = connection->Command(args);
            Release(std::move(connection));
            return reply;
        } catch (const StoreUnavailable&) {
            // Read before Release takes the connection away. After a restart several idle
            // connections may be dead and each try drops one; with capacity 8 the tenth try is the
            // last. A new connection that fails is reported at once.
            const bool stale = pooled && connection->broken();
            Release(std::move(connection));
            if (!stale || attempt > capacity_) throw;
        } catch (...) {
            Release(std::move(connection));
            throw;
        }
    }
}

RedisReply RedisClient::Eval(const RedisScript& script, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args) {
    // The key count tells Redis where KEYS end and ARGV begin: one key a and one argument 5 give
    // EVALSHA, digest, 1, a, 5.
    std::vector<std::string> command = {"EVALSHA", script.sha1, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    try {
        return Command(command);
    } catch (const StoreUnavailable&) {
        throw;
    } catch (const StoreError& e) {
        // Searched for anywhere, as Command puts "Redis: " before the reply's text. NOSCRIPT means
        // nothing was run, so sending the script in full does not run it twice.
        if (std::string(e.what()).find("NOSCRIPT") == std::string::npos) throw;
    }
    // First use on this server (or after a restart): EVAL runs it and keeps it for EVALSHA.
    command[0] = "EVAL";
    // The digest's place takes the script text; key count, keys and arguments stay where they are.
    command[1] = script.source;
    return Command(command);
}

// Unlike Command it does not retry: a connection lost midway reaches the caller, and some of the
// commands may already have taken effect. Empty input yields an empty list without traffic on the
// borrowed connection.
std::vector<RedisReply> RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    auto connection = Acquire();
    try {
        for (const auto& c : commands) connection->Append(c);
        std::vector<RedisReply> replies;
        replies.reserve(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) replies.push_back(connection->Read());
        Release(std::move(connection));
        return replies;
    } catch (...) {
        Release(std::move(connection));
        throw;
    }
}

}  // namespace server
