#include "server/accounts/LoginThrottle.h"

#include <algorithm>

namespace server {

namespace {
// Beyond this many keys the forgotten ones are dropped, so that a flood of made-up e-mails cannot
// grow the table without bound.
constexpr size_t kSweepAbove = 100'000;
}  // namespace

int64_t LoginThrottle::LockedUntil(const Count& count, int freeFailures) {
    if (count.failures <= freeFailures) return 0;
    const int doublings = std::min(count.failures - freeFailures - 1, 10);
    return count.lastFailureMs + std::min(kFirstLockMs << doublings, kMaxLockMs);
}

int64_t LoginThrottle::Until(Counts& counts, const std::string& key, int freeFailures, int64_t nowMs) {
    auto it = counts.find(key);
    if (it == counts.end()) return 0;
    if (nowMs - it->second.lastFailureMs >= kForgetMs) {
        counts.erase(it);
        return 0;
    }
    return LockedUntil(it->second, freeFailures);
}

std::optional<int> LoginThrottle::RetryAfter(const std::string& emailKey, const std::string& address,
                                             int64_t nowMs) {
    std::lock_guard lock(mutex_);
    const int64_t until = std::max(Until(emails_, emailKey, kEmailFreeFailures, nowMs),
                                   Until(addresses_, address, kAddressFreeFailures, nowMs));
    if (until <= nowMs) return std::nullopt;
    return static_cast<int>(std::max<int64_t>(1, (until - nowMs + 999) / 1000));
}

void LoginThrottle::Add(Counts& counts, const std::string& key, int64_t nowMs) {
    if (counts.size() > kSweepAbove) {
        std::erase_if(counts,
                      [nowMs](const auto& entry) { return nowMs - entry.second.lastFailureMs >= kForgetMs; });
    }
    Count& count = counts[key];
    if (count.failures > 0 && nowMs - count.lastFailureMs >= kForgetMs) count = {};
    ++count.failures;
    count.lastFailureMs = nowMs;
}

void LoginThrottle::Failed(const std::string& emailKey, const std::string& address, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Add(emails_, emailKey, nowMs);
    Add(addresses_, address, nowMs);
}

void LoginThrottle::Succeeded(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    emails_.erase(emailKey);
}

}  // namespace server
