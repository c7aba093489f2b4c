#include "server/core/RecentSessions.h"

#include <algorithm>

namespace server {

RecentSessions::Shard& RecentSessions::ShardOf(const std::string& token) {
    // A token is random hexadecimal: its first digit picks the shard.
    const char c = token.empty() ? '0' : token[0];
    const size_t n = (c >= 'a') ? static_cast<size_t>(c - 'a' + 10) : static_cast<size_t>(c - '0');
    return shards_[n % kShards];
}

std::optional<Session> RecentSessions::Find(const std::string& token, int64_t nowMs) {
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.mutex);
    auto it = shard.held.find(token);
    if (it == shard.held.end()) return std::nullopt;
    if (it->second.until <= nowMs) {
        shard.held.erase(it);
        return std::nullopt;
    }
    return it->second.session;
}

void RecentSessions::Keep(const std::string& token, const Session& session, int64_t expiresMs, int64_t nowMs,
                          uint64_t forgets) {
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.mutex);
    // Read under the shard's lock: a forget that ran after the caller's store read is seen here,
    // or clears this entry after it.
    if (forgets_.load(std::memory_order_acquire) != forgets) return;
    if (shard.held.size() >= kCapacity / kShards) shard.held.clear();
    shard.held.insert_or_assign(token, Held{session, std::min(expiresMs, nowMs + kTrustMs)});
}

void RecentSessions::ForgetAll() {
    for (auto& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        forgets_.fetch_add(1, std::memory_order_acq_rel);
        shard.held.clear();
    }
}

}  // namespace server
