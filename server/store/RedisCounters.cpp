#include <algorithm>

#include "server/store/Counters.h"
#include "server/store/RedisClient.h"

namespace server {

namespace {

const std::string kPrefix = "trivia:count:";

class RedisCounters final : public Counters {
  public:
    explicit RedisCounters(RedisClient& redis) : redis_(redis) {}

    int64_t Increment(const std::string& key, int64_t windowMs) override {
        // One step, so that a window always gets its end even when a process dies between the two.
        static const RedisScript script(
            "local n = redis.call('INCR', KEYS[1]) "
            "if n == 1 then redis.call('PEXPIRE', KEYS[1], ARGV[1]) end "
            "return n");
        return redis_.Eval(script, {kPrefix + key}, {std::to_string(windowMs)}).integer;
    }
    int64_t Get(const std::string& key) override {
        auto reply = redis_.Command({"GET", kPrefix + key});
        return reply.IsNil() ? 0 : std::stoll(reply.text);
    }
    int64_t RemainingMs(const std::string& key) override {
        // -2 for no key, -1 for one without an expiry (which Increment never leaves).
        return std::max<int64_t>(0, redis_.Command({"PTTL", kPrefix + key}).integer);
    }
    void Reset(const std::string& key) override { (void)redis_.Command({"DEL", kPrefix + key}); }

  private:
    RedisClient& redis_;
};

}  // namespace

std::unique_ptr<Counters> MakeRedisCounters(RedisClient& redis) {
    return std::make_unique<RedisCounters>(redis);
}

}  // namespace server
