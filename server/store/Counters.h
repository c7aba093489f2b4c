#pragma once
// Counters over a time window, for limits that every server process must see alike (sign-in
// failures of an account, requests of an address): in memory for one process, in Redis for many.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class RedisClient;

class Counters {
  public:
    virtual ~Counters() = default;
    // Adds one to `key` and answers the count. The window starts at the first increment and the
    // count goes back to 0 `windowMs` later.
    virtual int64_t Increment(const std::string& key, int64_t windowMs) = 0;
    // The count now; 0 for a key never counted or whose window has passed.
    [[nodiscard]] virtual int64_t Get(const std::string& key) = 0;
    // The milliseconds until the key's window ends; 0 for a key never counted or whose window has passed.
    [[nodiscard]] virtual int64_t RemainingMs(const std::string& key) = 0;
    virtual void Reset(const std::string& key) = 0;
};

// `now` gives Unix milliseconds (tests move it).
[[nodiscard]] std::unique_ptr<Counters> MakeMemoryCounters(std::function<int64_t()> now);
[[nodiscard]] std::unique_ptr<Counters> MakeRedisCounters(RedisClient& redis);

}  // namespace server
