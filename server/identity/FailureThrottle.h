#pragma once
// Slows down guessing: after a few failed sign-ins for one key (an e-mail), further attempts are
// refused for a while that doubles with each further failure. The counts live in the server's
// Counters: in this process's memory alone, or in Redis, where every process behind the balancer
// sees the same ones (a guesser gains nothing by spreading attempts). Keys are stored as digests, so
// the counters hold no e-mail address. Failures are forgotten kForgetMs after the first of them.
#include <cstdint>
#include <string>

namespace server {

class Counters;

class FailureThrottle {
  public:
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kFirstWaitMs = 1000;
    static constexpr int64_t kMaxWaitMs = 15 * 60 * 1000;
    static constexpr int64_t kForgetMs = 60 * 60 * 1000;

    explicit FailureThrottle(Counters& counters) : counters_(counters) {}

    // 0 when an attempt may go ahead, otherwise the milliseconds until one may.
    [[nodiscard]] int64_t WaitMs(const std::string& key) const;
    void Failed(const std::string& key);
    void Succeeded(const std::string& key);

  private:
    Counters& counters_;
};

}  // namespace server
