#pragma once
// Sessions checked lately, so that the check of a read route costs no store transaction (a read
// lock, a query and two file-lock system calls: more than the leaderboard page itself) and no
// hashing. Held by token, in this process's memory only, as the requests that carry them are; the
// store keeps digests alone.
//
// A held session is trusted for `kTrustMs` after its check and never past its own expiry. Sessions
// end only with their player (by cascade) or by expiry: an erasure by this process forgets every
// held session at once (`ForgetAll`) when it runs and again once it has committed, and a check
// read from a store snapshot older than a forget is not kept. An erasure committed by another
// process of the same database is seen once the entry's trust runs out. Bounded: a full shard is
// emptied. Safe from every thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/core/Session.h"

namespace server {

class RecentSessions {
  public:
    static constexpr int64_t kTrustMs = 5000;
    static constexpr size_t kCapacity = 1 << 16;

    [[nodiscard]] std::optional<Session> Find(const std::string& token, int64_t nowMs);
    // Keeps a session read from the store after `forgets` forgets, unless another came since.
    void Keep(const std::string& token, const Session& session, int64_t expiresMs, int64_t nowMs,
              uint64_t forgets);
    void ForgetAll();
    [[nodiscard]] uint64_t forgets() const { return forgets_.load(std::memory_order_acquire); }

  private:
    struct Held {
        Session session;
        int64_t until = 0;  // the earlier of the trust's end and the session's expiry
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Held> held;
    };
    static constexpr size_t kShards = 16;

    [[nodiscard]] Shard& ShardOf(const std::string& token);

    std::array<Shard, kShards> shards_;
    std::atomic<uint64_t> forgets_{0};
};

}  // namespace server
