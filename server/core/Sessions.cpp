/*
 * Issues session tokens and turns one sent back into the player it stands for. Create stores the
 * token's digest with an expiry, and a check looks that digest up through Read, the one place that
 * tells an unknown session from an expired one. The request check and RequireForWrite hand what
 * Read found to recent_, so that a later call may be answered without the store.
 */
#include "server/core/Sessions.h"

#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
// Create's tokens are 32 random bytes in hex, hence 64 digits. Upper case is refused, as it would
// hash to another digest.
bool IsToken(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

Sessions::Sessions(Store& store, std::function<int64_t()> nowMillis)
    : store_(store), now_(std::move(nowMillis)) {}

std::string Sessions::Create(Transaction& tx, int64_t playerId) {
    const int64_t now = now_();
    // Clears this player's lapsed sessions only, with the same <= as Read: one that expires at
    // 5000 is over at 5000.
    tx.Execute("DELETE FROM sessions WHERE player_id = ? AND expires_ms <= ?", {playerId, now});
    std::string token = engine::SecureRandom::Hex(32);
    tx.Execute("INSERT INTO sessions (token_sha256, player_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)",
               {engine::Sha256::Hex(token), playerId, now, now + kLifetimeMs});
    return token;
}

std::string Sessions::Digest(const std::string& token) {
    if (token.empty()) throw ApiError::Unauthorized("this call needs a session: sign in first");
    if (!IsToken(token)) throw ApiError::Unauthorized("the session token is not valid");
    return engine::Sha256::Hex(token);
}

Session Sessions::Require(Transaction& tx, const std::string& token) {
    return RequireDigest(tx, Digest(token));
}

namespace {
struct StoredSession {
    Session session;
    int64_t expiresMs = 0;
};

StoredSession Read(Transaction& tx, const std::string& digest, int64_t nowMs) {
    auto row = tx.QueryOne(
        "SELECT s.player_id, p.public_id, s.expires_ms FROM sessions s JOIN players p ON p.id = s.player_id "
        "WHERE s.token_sha256 = ?",
        {digest});
    if (!row) throw ApiError::Unauthorized("the session token is not valid");
    if (row->Int(2) <= nowMs) throw ApiError::Unauthorized("the session has expired: sign in again");
    return {{row->Int(0), row->Text(1)}, row->Int(2)};
}
}  // namespace

Session Sessions::RequireDigest(Transaction& tx, const std::string& digest) {
    return Read(tx, digest, now_()).session;
}

Session Sessions::RequireForWrite(Transaction& tx, const std::string& token, const std::string& digest) {
    const int64_t now = now_();
    if (tx.dialect() == SqlDialect::Sqlite) {
        if (auto held = recent_.Find(token, now)) return *std::move(held);
    }
    // Taken before the read, so that Keep can tell whether sessions were forgotten while it ran.
    const uint64_t forgets = recent_.forgets();
    StoredSession stored = Read(tx, digest, now);
    recent_.Keep(token, stored.session, stored.expiresMs, now, forgets);
    return std::move(stored.session);
}

// Looks in memory before hashing; a token not held there must pass Digest, and so its form check,
// before a transaction opens.
Session Sessions::Require(const JsonRequest& request) {
    const std::string token = request.Header(kHeader);
    const int64_t now = now_();
    if (auto held = recent_.Find(token, now)) return *std::move(held);
    const std::string digest = Digest(token);
    const uint64_t forgets = recent_.forgets();
    // The read transaction ends with the lambda, before the session is kept.
    StoredSession stored = [&] {
        auto tx = store_.Begin(TxMode::Read);
        return Read(*tx, digest, now);
    }();
    recent_.Keep(token, stored.session, stored.expiresMs, now, forgets);
    return std::move(stored.session);
}

}  // namespace server
