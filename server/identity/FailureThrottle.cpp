#include "server/identity/FailureThrottle.h"

#include <algorithm>

namespace server {

int64_t FailureThrottle::WaitMs(const std::string& key, int64_t nowMs) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    return std::max<int64_t>(0, it->second.blockedUntilMs - nowMs);
}

void FailureThrottle::Failed(const std::string& key, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxKeys) {
        // Forget the keys that have been quiet longest rather than grow without bound.
        std::erase_if(entries_, [nowMs](const auto& e) { return e.second.lastMs + kMaxWaitMs < nowMs; });
        if (entries_.size() >= kMaxKeys) entries_.clear();
    }
    Entry& entry = entries_[key];
    if (entry.lastMs + kMaxWaitMs < nowMs) entry.failures = 0;
    ++entry.failures;
    entry.lastMs = nowMs;
    if (entry.failures > kFreeFailures) {
        const int doublings = std::min(entry.failures - kFreeFailures - 1, 20);
        entry.blockedUntilMs = nowMs + std::min(kMaxWaitMs, kFirstWaitMs << doublings);
    }
}

void FailureThrottle::Succeeded(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

}  // namespace server
