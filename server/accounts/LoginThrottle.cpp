/*
 * Keeps two counters per key: one of failures, and a ":lock" one whose remaining time is the lock
 * itself. Failed raises the first and may set the second through Count; RetryAfter reads only the
 * locks, so it must be asked before a password is tried.
 */
#include "server/accounts/LoginThrottle.h"

#include <algorithm>

#include "engine/crypto/Sha256.h"
#include "server/store/Counters.h"

namespace server {

namespace {
constexpr const char* kEmail = "email";
constexpr const char* kAddress = "address";
}  // namespace

LoginThrottle::LoginThrottle(Counters& counters, std::string scope)
    : counters_(counters), scope_(std::move(scope)) {}

std::string LoginThrottle::Key(const char* kind, const std::string& key) const {
    return scope_ + ":" + kind + ":" + engine::Sha256::Hex(key);
}

std::optional<int> LoginThrottle::RetryAfter(const std::string& emailKey, const std::string& address) {
    const int64_t ms = std::max(counters_.RemainingMs(Key(kEmail, emailKey) + ":lock"),
                                counters_.RemainingMs(Key(kAddress, address) + ":lock"));
    if (ms <= 0) return std::nullopt;
    // Rounds up, so that nobody is told to come back too early: 1 ms gives 1 second, 30'001 ms
    // give 31.
    return static_cast<int>(std::max<int64_t>(1, (ms + 999) / 1000));
}

void LoginThrottle::Count(const char* kind, const std::string& key, int freeFailures) {
    const std::string counted = Key(kind, key);
    const int64_t failures = counters_.Increment(counted, kForgetMs);
    if (failures <= freeFailures) return;
    // For an e-mail with 5 free failures, the 6th locks for 30 s, the 7th for 60 s, and the 11th
    // would reach 960 s but is held to 900. The limit of 10 keeps the shift from overflowing.
    const int64_t doublings = std::min<int64_t>(failures - freeFailures - 1, 10);
    // A lock of its own, counted from this failure; the one before has passed (a locked key is
    // refused before its password is tried), unless another process failed it just now.
    const std::string lock = counted + ":lock";
    counters_.Reset(lock);
    (void)counters_.Increment(lock, std::min(kFirstLockMs << doublings, kMaxLockMs));
}

void LoginThrottle::Failed(const std::string& emailKey, const std::string& address) {
    Count(kEmail, emailKey, kEmailFreeFailures);
    Count(kAddress, address, kAddressFreeFailures);
}

void LoginThrottle::Succeeded(const std::string& emailKey) {
    const std::string counted = Key(kEmail, emailKey);
    counters_.Reset(counted);
    counters_.Reset(counted + ":lock");
}

}  // namespace server
