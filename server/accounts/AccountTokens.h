#pragma once
// The account API's two tokens, inside the caller's transaction. Both are random 256-bit values
// (64 hexadecimal digits) of which only SHA-256 digests are stored. A log-in opens a chain with an
// access token (kAccessLifetimeMs) and a refresh token (kRefreshLifetimeMs); a refresh spends its
// refresh token and adds a new pair to the chain. Presenting a spent refresh token again means it
// was copied: the whole chain is revoked, so that neither the thief nor the owner keeps a token of it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

struct TokenPair {
    std::string token;  // access
    std::string refreshToken;

    // {"token", "refreshToken", "expiresIn"} (seconds the access token lasts)
    [[nodiscard]] nlohmann::json ToJson() const;
};

class AccountTokens {
  public:
    static constexpr int64_t kAccessLifetimeMs = 15 * 60'000;
    static constexpr int64_t kRefreshLifetimeMs = 30LL * 24 * 3600'000;

    [[nodiscard]] static TokenPair OpenChain(Transaction& tx, int64_t accountId, int64_t nowMs);
    // The next pair of the chain. For a spent refresh token: revokes the chain and answers nullopt
    // (the caller commits, then refuses). Throws ApiError 401, having written nothing, for an
    // unknown, expired or revoked refresh token.
    [[nodiscard]] static std::optional<TokenPair> Refresh(Transaction& tx, const std::string& refreshToken,
                                                          int64_t nowMs);
    // The account a valid access token belongs to; throws ApiError 401 otherwise.
    [[nodiscard]] static int64_t RequireAccess(Transaction& tx, const std::string& accessToken,
                                               int64_t nowMs);
    // The token of an "Authorization: Bearer TOKEN" header; empty when the header has another form.
    [[nodiscard]] static std::string FromBearer(const std::string& header);
};

}  // namespace server
