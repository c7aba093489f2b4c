#pragma once
// Back-end sessions: a random 256-bit token handed out by a sign-in and sent back by the client in
// the "X-Session-Token" header of every other call. Only the token's SHA-256 digest is stored.
#include <cstdint>
#include <functional>
#include <string>

#include "server/core/RecentSessions.h"
#include "server/core/Session.h"
#include "server/store/Store.h"

namespace server {

struct JsonRequest;

class Sessions {
  public:
    static constexpr const char* kHeader = "X-Session-Token";
    static constexpr int64_t kLifetimeMs = 30LL * 24 * 3600 * 1000;

    Sessions(Store& store, std::function<int64_t()> nowMillis);

    // Opens a session for the player inside the caller's transaction; answers the token.
    [[nodiscard]] std::string Create(Transaction& tx, int64_t playerId);
    // The session of the request's header; throws ApiError 401 when it is missing, malformed,
    // unknown or expired. For routes that only read: it may answer from a check of the last few
    // seconds (RecentSessions), where a call that writes checks in its own transaction.
    [[nodiscard]] Session Require(const JsonRequest& request);
    // The same check inside the caller's transaction.
    [[nodiscard]] Session Require(Transaction& tx, const std::string& token);
    // The two halves of that check, so that the hashing can run before a shared write transaction:
    // the stored digest of a well-formed token (401 for a missing or malformed one), and the session
    // stored under that digest (401 for an unknown or expired one).
    [[nodiscard]] static std::string Digest(const std::string& token);
    [[nodiscard]] Session RequireDigest(Transaction& tx, const std::string& digest);
    // The check of a call that writes, inside its write transaction. On SQLite, whose one writer is
    // this process, a session checked in the last few seconds answers (RecentSessions): every
    // erasure runs here and forgets them. Processes sharing PostgreSQL erase players each other's
    // checks cannot see, so there the store answers every time.
    [[nodiscard]] Session RequireForWrite(Transaction& tx, const std::string& token,
                                          const std::string& digest);
    // When a player's erasure runs, and again once it has committed: its sessions are gone from the
    // store, so no check held in memory may answer for them, neither for the calls that follow it in
    // its own transaction nor for a read that began before it.
    void ForgetChecked() { recent_.ForgetAll(); }

  private:
    Store& store_;
    std::function<int64_t()> now_;
    RecentSessions recent_;
};

}  // namespace server
