#pragma once
// The identity provider: users with an e-mail and password, guests, and users of an Apple
// credential, each with a stable user id (the key of the player's save). Signing in hands out an
// ID token, short-lived and sent as "Authorization: Bearer" on every call, and a refresh token that
// is replaced by every use; both are kept only as digests. Safe for several threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/identity/FailureThrottle.h"
#include "server/identity/MailOutbox.h"
#include "server/identity/MailSender.h"
#include "server/store/Store.h"

namespace server {

class Counters;
class SignInSimulator;

struct IdentityUser {
    std::string uid;
    std::string email;  // the e-mail of the password credential, else the Apple account's, else empty
    std::string displayName;
    std::string photoUrl;
    bool anonymous = true;               // no credential: a guest
    std::vector<std::string> providers;  // "password", "apple.com"
};

struct IdentitySession {
    IdentityUser user;
    std::string idToken;
    std::string refreshToken;
    int64_t expiresInSeconds = 0;
};

struct AppleCredential {
    std::string providerId;  // "apple.com"
    std::string identityToken;
    std::string rawNonce;
    std::string authorizationCode;
};

// Who an ID token speaks for, and when they last proved it with a credential.
struct IdentityCaller {
    std::string uid;
    int64_t authTimeMs = 0;
    int64_t expiresMs = 0;  // of the ID token
};

class IdentityService {
  public:
    static constexpr int64_t kIdTokenLifetimeMs = 60 * 60 * 1000;
    static constexpr int64_t kRefreshLifetimeMs = 30LL * 24 * 3600 * 1000;
    // Changing the e-mail or password, or deleting the user, needs a sign-in this recent.
    static constexpr int64_t kRecentSignInMs = 5 * 60 * 1000;
    static constexpr int64_t kResetLinkLifetimeMs = 60 * 60 * 1000;
    static constexpr size_t kMinPassword = 6, kMaxPassword = 128, kMaxEmail = 254, kMaxDisplayName = 64;
    static constexpr const char* kAppleProvider = "apple.com";
    static constexpr const char* kPasswordProvider = "password";

    // Mails go through `mail` (the outbox itself, or a relay), from the address `mailFrom`; the
    // outbox is where a deleted user's waiting mails are removed from. `counters` hold the
    // sign-in failures.
    IdentityService(Store& store, std::function<int64_t()> nowMillis, SignInSimulator& apple,
                    Counters& counters, std::unique_ptr<MailSender> mail, MailOutbox outbox,
                    std::string mailFrom, std::function<std::string()> baseUrl);

    // Every operation throws ApiError with the refusal (docs/protocol.md lists the codes).
    IdentitySession CreateEmailAccount(const std::string& email, const std::string& password);
    IdentitySession SignInWithEmail(const std::string& email, const std::string& password);
    IdentitySession SignInAsGuest();
    IdentitySession SignInWithApple(const AppleCredential& credential);
    IdentitySession LinkEmail(const IdentityCaller& caller, const std::string& email,
                              const std::string& password);
    IdentitySession LinkApple(const IdentityCaller& caller, const AppleCredential& credential);
    IdentitySession Reauthenticate(const IdentityCaller& caller, const std::string& email,
                                   const std::string& password);
    IdentitySession Refresh(const std::string& refreshToken);
    // Sends the mail when the e-mail has an account; answers the same either way.
    void SendPasswordReset(const std::string& email);
    // Sets the password of a reset link's user and ends every session of that user.
    void ResetPassword(const std::string& resetToken, const std::string& newPassword);
    IdentityUser ChangeEmail(const IdentityCaller& caller, const std::string& email);
    void ChangePassword(const IdentityCaller& caller, const std::string& password);
    IdentityUser ChangeDisplayName(const IdentityCaller& caller, const std::string& displayName);
    void Delete(const IdentityCaller& caller);
    // Ends the session of the ID token (and of the refresh token, when given).
    void SignOut(const std::string& idToken, const std::string& refreshToken);

    // The caller of an ID token; throws ApiError 401 when it is missing, unknown or expired.
    [[nodiscard]] IdentityCaller Verify(const std::string& idToken) const;
    // The token of an "Authorization: Bearer ..." header value.
    [[nodiscard]] static std::string BearerToken(const std::string& header);
    [[nodiscard]] IdentityUser Lookup(const IdentityCaller& caller) const;
    // Whether a reset link is still good (for the page that shows its form).
    [[nodiscard]] bool ResetLinkValid(const std::string& resetToken) const;

    // Whether the ID token of this SHA-256 digest (hex) is still good: for streams opened with it.
    [[nodiscard]] bool IdTokenLive(const std::string& digest) const;

    // Run after sessions of the user ended before their time (a sign-out, a password reset, a
    // reused refresh token): what holds one of its tokens checks it again.
    std::vector<std::function<void(const std::string& uid)>> sessionsEnded;
    // Run inside the transaction that deletes a user, and after it commits.
    std::vector<std::function<void(Transaction&, const std::string& uid)>> userDeleting;
    std::vector<std::function<void(const std::string& uid)>> userDeleted;

  private:
    [[nodiscard]] std::string VerifyApple(const AppleCredential& credential, std::string& email) const;
    IdentitySession IssueSession(Transaction& tx, const std::string& uid, int64_t authTimeMs);
    struct LinkedCredential {
        std::string provider;
        std::string alreadyLinked;
        std::string takenQuery;
        std::string takenCode;
        std::string taken;
        std::string update;  // sets the key and its companion value of the user
        std::string key;
        std::string extra;
    };
    IdentitySession Link(const IdentityCaller& caller, const LinkedCredential& link);
    [[nodiscard]] IdentityUser ReadUser(Transaction& tx, const std::string& uid) const;
    void RequireRecent(const IdentityCaller& caller) const;
    void CheckPassword(const std::string& email, const std::string& password, std::string& uid);

    Store& store_;
    std::function<int64_t()> now_;
    SignInSimulator& apple_;
    std::unique_ptr<MailSender> mail_;
    MailOutbox outbox_;
    std::string mailFrom_;
    std::function<std::string()> baseUrl_;
    FailureThrottle throttle_;
};

}  // namespace server
