/*
 * Issues, rotates and checks account tokens as rows of token_chains, refresh_tokens and
 * access_tokens, through the caller's transaction. OpenChain starts a chain and AddLink writes a
 * pair into it; Refresh marks one refresh token used and calls AddLink again, so a chain gathers
 * links over time. RequireAccess joins an access token to its chain to find the account. Rows are
 * found by the digest of the presented token, and the plain text leaves only in the returned
 * TokenPair.
 */
#include "server/accounts/AccountTokens.h"

#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"
#include "server/http/ApiError.h"

namespace server {

namespace {

// Exactly 64 lower-case hexadecimal digits, the text of 32 bytes; anything else is refused before
// a digest or a query is spent on it.
bool IsToken(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TokenPair AddLink(Transaction& tx, int64_t chainId, int64_t nowMs) {
    TokenPair pair{engine::SecureRandom::Hex(32), engine::SecureRandom::Hex(32)};
    tx.Execute("INSERT INTO access_tokens (token_sha256, chain_id, expires_ms) VALUES (?, ?, ?)",
               {engine::Sha256::Hex(pair.token), chainId, nowMs + AccountTokens::kAccessLifetimeMs});
    tx.Execute(
        "INSERT INTO refresh_tokens (token_sha256, chain_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)",
        {engine::Sha256::Hex(pair.refreshToken), chainId, nowMs, nowMs + AccountTokens::kRefreshLifetimeMs});
    return pair;
}

}  // namespace

nlohmann::json TokenPair::ToJson() const {
    // expiresIn is in seconds: 15 * 60'000 / 1000 = 900.
    return {{"token", token},
            {"refreshToken", refreshToken},
            {"expiresIn", AccountTokens::kAccessLifetimeMs / 1000}};
}

TokenPair AccountTokens::OpenChain(Transaction& tx, int64_t accountId, int64_t nowMs) {
    // Chains whose last refresh token has expired can never be used again.
    tx.Execute(
        "DELETE FROM token_chains WHERE account_id = ? AND NOT EXISTS (SELECT 1 FROM refresh_tokens r "
        "WHERE r.chain_id = token_chains.id AND r.expires_ms > ?)",
        {accountId, nowMs});
    tx.Execute("INSERT INTO token_chains (account_id, created_ms) VALUES (?, ?)", {accountId, nowMs});
    // The chain's id is read before AddLink runs, whose own inserts would change the last insert
    // id.
    return AddLink(tx, tx.LastInsertId(), nowMs);
}

std::optional<TokenPair> AccountTokens::Refresh(Transaction& tx, const std::string& refreshToken,
                                                int64_t nowMs) {
    if (!IsToken(refreshToken)) throw ApiError::Unauthorized("the refresh token is not valid");
    auto row = tx.QueryOne(
        "SELECT r.chain_id, r.expires_ms, r.used_ms, c.revoked_ms FROM refresh_tokens r "
        "JOIN token_chains c ON c.id = r.chain_id WHERE r.token_sha256 = ?",
        {engine::Sha256::Hex(refreshToken)});
    if (!row) throw ApiError::Unauthorized("the refresh token is not valid");
    const int64_t chainId = row->Int(0);
    // Tested before used_ms, so a spent token of a chain already revoked is refused without moving
    // its revocation time.
    if (!row->IsNull(3)) throw ApiError::Unauthorized("the refresh token has been revoked: log in again");
    // Tested before the expiry, so a spent token revokes its chain even when it has expired as
    // well. The result is returned, not thrown, so that the caller can still commit these two
    // writes.
    if (!row->IsNull(2)) {
        tx.Execute("UPDATE token_chains SET revoked_ms = ? WHERE id = ?", {nowMs, chainId});
        tx.Execute("DELETE FROM access_tokens WHERE chain_id = ?", {chainId});
        return std::nullopt;
    }
    if (row->Int(1) <= nowMs) throw ApiError::Unauthorized("the refresh token has expired: log in again");
    tx.Execute("UPDATE refresh_tokens SET used_ms = ? WHERE token_sha256 = ?",
               {nowMs, engine::Sha256::Hex(refreshToken)});
    // Only expired access tokens go; an older one still in its time keeps working beside the new
    // one.
    tx.Execute("DELETE FROM access_tokens WHERE chain_id = ? AND expires_ms <= ?", {chainId, nowMs});
    return AddLink(tx, chainId, nowMs);
}

int64_t AccountTokens::RequireAccess(Transaction& tx, const std::string& accessToken, int64_t nowMs) {
    if (accessToken.empty())
        throw ApiError::Unauthorized("this call needs \"Authorization: Bearer\" with an access token");
    if (!IsToken(accessToken)) throw ApiError::Unauthorized("the access token is not valid");
    auto row = tx.QueryOne(
        "SELECT c.account_id, a.expires_ms, c.revoked_ms FROM access_tokens a "
        "JOIN token_chains c ON c.id = a.chain_id WHERE a.token_sha256 = ?",
        {engine::Sha256::Hex(accessToken)});
    // A revoked chain is answered like an unknown token. Expiry alone has its own code,
    // TokenExpired, which tells the client that a refresh may help.
    if (!row || !row->IsNull(2)) throw ApiError::Unauthorized("the access token is not valid");
    if (row->Int(1) <= nowMs) throw ApiError(401, "TokenExpired", "the access token has expired: refresh it");
    return row->Int(0);
}

std::string AccountTokens::FromBearer(const std::string& header) {
    constexpr std::string_view kPrefix = "Bearer ";
    // The prefix is matched in this exact case, and "Bearer " with nothing after it counts as
    // another form. RequireAccess answers the empty result with its hint about the header.
    if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) return {};
    return header.substr(kPrefix.size());
}

}  // namespace server
