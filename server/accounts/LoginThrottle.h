#pragma once
// Slows repeated failed log-ins, per e-mail address and per client address. A key may fail
// `freeFailures` times; each further failure locks it for a time that doubles from kFirstLockMs up to
// kMaxLockMs, counted from that failure. A key's count starts afresh kForgetMs after its first
// failure, and a successful log-in clears its e-mail's count (never the address's, which may be
// trying many e-mails). Counts live in the server's Counters: in memory for one process, in Redis
// when several processes share it, so that a guesser gains nothing by spreading tries over them.
// Keys are stored as digests (no e-mail in the counters). Safe from every thread.
#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Counters;

class LoginThrottle {
  public:
    static constexpr int64_t kFirstLockMs = 30'000;
    static constexpr int64_t kMaxLockMs = 15 * 60'000;
    static constexpr int64_t kForgetMs = 60 * 60'000;
    static constexpr int kEmailFreeFailures = 5;
    static constexpr int kAddressFreeFailures = 20;

    // `scope` keeps the counts of different log-ins apart ("login", "console").
    LoginThrottle(Counters& counters, std::string scope);

    // The whole seconds (at least 1) until the e-mail or the address may try again; nullopt when both may.
    [[nodiscard]] std::optional<int> RetryAfter(const std::string& emailKey, const std::string& address);
    void Failed(const std::string& emailKey, const std::string& address);
    void Succeeded(const std::string& emailKey);

  private:
    [[nodiscard]] std::string Key(const char* kind, const std::string& key) const;
    void Count(const char* kind, const std::string& key, int freeFailures);

    Counters& counters_;
    std::string scope_;
};

}  // namespace server
