/*
 * Keeps one fixed window per key in a hash map, with a single mutex around every operation, clock
 * reading included. Reads treat an ended window as absent but leave it in place; Increment
 * restarts it, and Reset or a sweep removes it.
 */
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "server/store/Counters.h"

namespace server {

namespace {

class MemoryCounters final : public Counters {
  public:
    explicit MemoryCounters(std::function<int64_t()> now) : now_(std::move(now)) {}

    int64_t Increment(const std::string& key, int64_t windowMs) override {
        std::lock_guard lock(mutex_);
        const int64_t now = now_();
        auto& window = windows_[key];
        // A new key has endsMs 0 and so counts as ended. With windowMs 1,000, a first increment at
        // 5,000 sets the end to 6,000; one at 5,999 answers 2, one at 6,000 starts over at 1.
        if (window.endsMs <= now) window = {0, now + windowMs};
        // Above 100,000 keys each increment walks the whole map, until enough windows have ended.
        if (windows_.size() > kSweepAt) Sweep(now);
        return ++windows_[key].count;
    }
    int64_t Get(const std::string& key) override {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(key);
        return it == windows_.end() || it->second.endsMs <= now_() ? 0 : it->second.count;
    }
    int64_t RemainingMs(const std::string& key) override {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(key);
        return it == windows_.end() ? 0 : std::max<int64_t>(0, it->second.endsMs - now_());
    }
    void Reset(const std::string& key) override {
        std::lock_guard lock(mutex_);
        windows_.erase(key);
    }

  private:
    static constexpr size_t kSweepAt = 100'000;
    struct Window {
        int64_t count = 0;
        int64_t endsMs = 0;
    };
    // Ended windows are dropped now and then, so that many one-off keys do not pile up.
    void Sweep(int64_t now) {
        for (auto it = windows_.begin(); it != windows_.end();) {
            it = it->second.endsMs <= now ? windows_.erase(it) : std::next(it);
        }
    }

    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace

std::unique_ptr<Counters> MakeMemoryCounters(std::function<int64_t()> now) {
    return std::make_unique<MemoryCounters>(std::move(now));
}

}  // namespace server
