#pragma once
// Stands in for the platforms' sign-in services, so that the Android and iOS sign-in paths run for
// real on a desktop: it hands a desktop client a one-time game-services server auth code, or a
// signed Apple identity token with a user id and an authorisation code, for a simulated platform
// account, and the game service checks what it issued. It authenticates nobody: any caller gets a
// credential for any simulated account, as a developer's test device would. Credentials are signed
// with a key made at start and kept in memory only, so they die with the process (both kinds are
// short-lived on the real platforms as well).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class HttpServer;

struct GameServicesAccount {
    std::string accountId;
    std::string displayName;
};

struct AppleGrant {
    std::string user;
    std::string identityToken;
    std::string authorizationCode;
};

struct AppleIdentity {
    std::string user;
    std::string email;
    std::string audience;  // the app the token was issued for
    std::string nonce;     // as the client passed it to the authorisation (a digest of its raw nonce)
};

class SignInSimulator {
  public:
    static constexpr int64_t kCodeLifetimeMs = 5 * 60 * 1000;
    static constexpr int64_t kTokenLifetimeMs = 10 * 60 * 1000;

    explicit SignInSimulator(std::function<int64_t()> nowMillis);

    [[nodiscard]] std::string IssueServerAuthCode(const GameServicesAccount& account);
    // Each code is good for one exchange before it expires.
    [[nodiscard]] std::optional<GameServicesAccount> RedeemServerAuthCode(const std::string& code);

    static constexpr const char* kAudience = "trivia";

    [[nodiscard]] AppleGrant IssueAppleToken(const std::string& user, const std::string& nonce,
                                             const std::string& email,
                                             const std::string& audience = kAudience);
    // The identity of a token this simulator signed and that has not expired.
    [[nodiscard]] std::optional<AppleIdentity> VerifyAppleToken(const std::string& token) const;

    // The "/simulator/..." routes (docs/protocol.md).
    void Register(HttpServer& http);

  private:
    std::function<int64_t()> now_;
    std::string key_;
    mutable std::mutex mutex_;
    struct PendingCode {
        GameServicesAccount account;
        int64_t expiresMs;
    };
    std::map<std::string, PendingCode> codes_;  // by the code's digest
};

}  // namespace server
