#pragma once
// Slows down guessing: after a few failed sign-ins for one key (an e-mail), further attempts are
// refused for a while that doubles with each further failure. Kept in memory: a restart forgets it,
// which costs a guesser a restart of our server per few guesses.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class FailureThrottle {
  public:
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kFirstWaitMs = 1000;
    static constexpr int64_t kMaxWaitMs = 15 * 60 * 1000;

    // 0 when an attempt may go ahead, otherwise the milliseconds until one may.
    [[nodiscard]] int64_t WaitMs(const std::string& key, int64_t nowMs) const;
    void Failed(const std::string& key, int64_t nowMs);
    void Succeeded(const std::string& key);

  private:
    struct Entry {
        int failures = 0;
        int64_t blockedUntilMs = 0;
        int64_t lastMs = 0;
    };
    static constexpr size_t kMaxKeys = 100000;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
