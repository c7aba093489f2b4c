/*
 * Issues and checks two kinds of simulated sign-in credential in two different ways. A server auth
 * code is random text, remembered in codes_ under its SHA-256 digest until it is redeemed, swept
 * or evicted. An Apple token is not stored: its claims travel inside it, and VerifyAppleToken
 * recomputes their HMAC with key_. So mutex_ guards codes_ alone, while key_ stays as the
 * constructor made it. The routes hand credentials out; redeeming and verifying are plain methods
 * without a route here.
 */
#include "server/simulator/SignInSimulator.h"

#include <nlohmann/json.hpp>

#include "engine/crypto/Base64Url.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {
constexpr size_t kMaxPendingCodes = 10000;
constexpr const char* kIssuer = "trivia-sign-in-simulator";

bool IsAccountId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        // Explicit ASCII ranges keep the answer independent of the locale, and refuse every byte
        // of a non-ASCII UTF-8 letter.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string RequireAccountId(const JsonInput& in, const char* name) {
    std::string id = in.String(name, 128, 1);
    if (!IsAccountId(id)) {
        throw ApiError::BadRequest(std::string("member \"") + name +
                                   "\" holds letters, digits, '.', '-' or '_' only");
    }
    return id;
}
// Shaped like the platform's ids ("001234.0123abcd....0123"); built by appending, since GCC 12 warns
// falsely (-Wrestrict) on concatenations with a short literal in this file.
std::string NewAppleUserId() {
    // Hex digits and dots are all that IsAccountId allows too, so a client can send the id back as
    // "user" to sign in as the same account again.
    std::string id = "001";
    id += engine::SecureRandom::Hex(3);
    id += '.';
    id += engine::SecureRandom::Hex(16);
    id += ".0";
    id += engine::SecureRandom::Hex(2);
    return id;
}
}  // namespace

SignInSimulator::SignInSimulator(std::function<int64_t()> nowMillis)
    : now_(std::move(nowMillis)), key_(engine::SecureRandom::Hex(32)) {}

std::string SignInSimulator::IssueServerAuthCode(const GameServicesAccount& account) {
    std::string code = "4/";
    code += engine::SecureRandom::Hex(24);
    const int64_t now = now_();
    std::lock_guard lock(mutex_);
    // Expired codes are swept only when the map is full, so an ordinary issue makes no pass over
    // it.
    if (codes_.size() >= kMaxPendingCodes)
        std::erase_if(codes_, [now](auto& e) { return e.second.expiresMs <= now; });
    // When 10,000 unexpired codes remain, one gives way to the new one. The map is ordered by
    // digest, so this is the code with the smallest digest, not the oldest.
    if (codes_.size() >= kMaxPendingCodes) codes_.erase(codes_.begin());
    codes_[engine::Sha256::Hex(code)] = {account, now + kCodeLifetimeMs};
    return code;
}

std::optional<GameServicesAccount> SignInSimulator::RedeemServerAuthCode(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(engine::Sha256::Hex(code));
    if (it == codes_.end()) return std::nullopt;
    auto pending = std::move(it->second);
    // Erased under the same lock as the lookup and before the expiry check: of two concurrent
    // calls with one code only one gets the account, and a code tried too late is used up as well.
    codes_.erase(it);
    // A code issued at 1,000,000 ms expires at 1,300,000 and is refused from that very
    // millisecond.
    if (pending.expiresMs <= now_()) return std::nullopt;
    return pending.account;
}

AppleGrant SignInSimulator::IssueAppleToken(const std::string& user, const std::string& nonce,
                                            const std::string& email, const std::string& audience) {
    const int64_t now = now_();
    // "iat" and "exp" are whole seconds, rounded down, so a token may end up to 999 ms early:
    // issued at 1,999 ms it gets exp 601 (from 601,999) and is refused from 601,000 ms.
    const nlohmann::json claims = {{"iss", kIssuer},
                                   {"aud", audience},
                                   {"sub", user},
                                   {"nonce", nonce},
                                   {"email", email},
                                   {"iat", now / 1000},
                                   {"exp", (now + kTokenLifetimeMs) / 1000}};
    const std::string payload = engine::Base64Url::Encode(claims.dump());
    // The HMAC covers the encoded payload, not the JSON, so the verifier needs no identical
    // re-serialisation of the claims.
    const std::string signature = engine::Base64Url::Encode(engine::Hmac::Sha256(key_, payload));
    std::string token = payload;
    token += '.';
    token += signature;
    std::string code = "c";
    code += engine::SecureRandom::Hex(16);
    return {user, std::move(token), std::move(code)};
}

std::optional<AppleIdentity> SignInSimulator::VerifyAppleToken(const std::string& token) const {
    // The base64url alphabet has no '.', so the first dot ends the payload.
    const auto dot = token.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string payload = token.substr(0, dot);
    std::string signature;
    if (!engine::Base64Url::Decode(token.substr(dot + 1), signature)) return std::nullopt;
    // Nothing of the payload is decoded or parsed until the signature matches.
    if (!engine::Hmac::Equal(signature, engine::Hmac::Sha256(key_, payload))) return std::nullopt;
    std::string text;
    if (!engine::Base64Url::Decode(payload, text)) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which is_object() below
    // turns down.
    const auto claims = nlohmann::json::parse(text, nullptr, false);
    if (!claims.is_object() || claims.value("iss", "") != kIssuer) return std::nullopt;
    const auto exp = claims.find("exp");
    if (exp == claims.end() || !exp->is_number_integer() || exp->get<int64_t>() * 1000 <= now_())
        return std::nullopt;
    return AppleIdentity{claims.value("sub", ""), claims.value("email", ""), claims.value("aud", ""),
                         claims.value("nonce", "")};
}

// Two of the handlers capture this, so the simulator must outlive the routes of the server it
// registers with.
void SignInSimulator::Register(HttpServer& http) {
    http.Post("/simulator/game-services/authenticate", [](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const std::string accountId = RequireAccountId(in, "accountId");
        return nlohmann::json{{"accountId", accountId},
                              {"displayName", in.OptionalString("displayName", 25).value_or("")}};
    });
    http.Post("/simulator/game-services/server-auth-code", [this](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        GameServicesAccount account{RequireAccountId(in, "accountId"),
                                    in.OptionalString("displayName", 25).value_or("")};
        const std::string code = IssueServerAuthCode(account);
        return nlohmann::json{{"serverAuthCode", code}, {"accountId", account.accountId}};
    });
    http.Post("/simulator/apple/authorize", [this](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        std::string user = in.Has("user") ? RequireAccountId(in, "user") : "";
        // RequireAccountId never returns an empty id, so this is reached only when the request has
        // no "user" member.
        if (user.empty()) user = NewAppleUserId();
        const std::string nonce = in.OptionalString("nonce", 128).value_or("");
        const std::string email = in.OptionalString("email", 254).value_or("");
        const std::string fullName = in.OptionalString("fullName", 100).value_or("");
        // Another app's audience, for trying out a server's refusal of a token meant for someone else.
        const std::string audience = in.OptionalString("audience", 64).value_or(kAudience);
        auto grant = IssueAppleToken(user, nonce, email, audience);
        return nlohmann::json{{"user", grant.user},
                              {"identityToken", grant.identityToken},
                              {"authorizationCode", grant.authorizationCode},
                              {"email", email},
                              {"fullName", fullName}};
    });
}

}  // namespace server
