#include "server/identity/FailureThrottle.h"

#include <algorithm>

#include "engine/crypto/Sha256.h"
#include "server/store/Counters.h"

namespace server {

namespace {
std::string FailuresKey(const std::string& key) {
    return "identity:failures:" + engine::Sha256::Hex(key);
}
std::string LockKey(const std::string& key) {
    return "identity:lock:" + engine::Sha256::Hex(key);
}
}  // namespace

int64_t FailureThrottle::WaitMs(const std::string& key) const {
    return counters_.RemainingMs(LockKey(key));
}

void FailureThrottle::Failed(const std::string& key) {
    const int64_t failures = counters_.Increment(FailuresKey(key), kForgetMs);
    if (failures <= kFreeFailures) return;
    const int doublings = static_cast<int>(std::min<int64_t>(failures - kFreeFailures - 1, 20));
    // The lock is a counter whose window is the wait: it ends by itself, in every process at once.
    (void)counters_.Increment(LockKey(key), std::min(kMaxWaitMs, kFirstWaitMs << doublings));
}

void FailureThrottle::Succeeded(const std::string& key) {
    counters_.Reset(FailuresKey(key));
    counters_.Reset(LockKey(key));
}

}  // namespace server
