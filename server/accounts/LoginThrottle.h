#pragma once
// Slows repeated failed log-ins, per e-mail address and per client address. A key may fail
// `freeFailures` times; each further failure locks it for a time that doubles from kFirstLockMs up to
// kMaxLockMs, counted from that failure. A key with no failure for kForgetMs starts afresh, and a
// successful log-in clears its e-mail's count (never the address's, which may be trying many
// e-mails). Counts live in memory, per process. Safe from every thread.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

class LoginThrottle {
  public:
    static constexpr int64_t kFirstLockMs = 30'000;
    static constexpr int64_t kMaxLockMs = 15 * 60'000;
    static constexpr int64_t kForgetMs = 60 * 60'000;
    static constexpr int kEmailFreeFailures = 5;
    static constexpr int kAddressFreeFailures = 20;

    // The whole seconds (at least 1) until the e-mail or the address may try again; nullopt when both may.
    [[nodiscard]] std::optional<int> RetryAfter(const std::string& emailKey, const std::string& address,
                                                int64_t nowMs);
    void Failed(const std::string& emailKey, const std::string& address, int64_t nowMs);
    void Succeeded(const std::string& emailKey);

  private:
    struct Count {
        int failures = 0;
        int64_t lastFailureMs = 0;
    };
    using Counts = std::unordered_map<std::string, Count>;

    [[nodiscard]] static int64_t LockedUntil(const Count& count, int freeFailures);
    void Add(Counts& counts, const std::string& key, int64_t nowMs);
    [[nodiscard]] int64_t Until(Counts& counts, const std::string& key, int freeFailures, int64_t nowMs);

    std::mutex mutex_;
    Counts emails_;
    Counts addresses_;
};

}  // namespace server
