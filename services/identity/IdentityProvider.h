#pragma once
// The identity provider as the game sees it: one process-wide handle with the signed-in user, a
// notification when that user changes, and the account operations. Every operation but SignOutUser
// ends later, on the main thread, in exactly one outcome: success, cancelled, or failed with an error.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "services/Error.h"

namespace services {

struct IdentityUser {
    std::string userId;  // the key of the player's save
    std::string email;
    std::string displayName;
    std::string photoUrl;
    bool anonymous = true;
    std::vector<std::string> providers;  // "password", "apple.com"

    [[nodiscard]] bool HasProvider(const std::string& id) const {
        for (const auto& p : providers) {
            if (p == id) return true;
        }
        return false;
    }
};

struct EmailCredential {
    std::string email;
    std::string password;
};

struct AppleIdCredential {
    static constexpr const char* kProviderId = "apple.com";
    std::string identityToken;  // as UTF-8 text
    std::string rawNonce;
    std::string authorizationCode;
};

using IdentityCredential = std::variant<EmailCredential, AppleIdCredential>;

enum class IdentityOutcome { Succeeded, Cancelled, Failed };

struct IdentityResult {
    IdentityOutcome outcome = IdentityOutcome::Failed;
    Error error;  // when Failed

    [[nodiscard]] bool ok() const { return outcome == IdentityOutcome::Succeeded; }
};

class IdentityProvider {
  public:
    using Completion = std::function<void(const IdentityResult&)>;

    virtual ~IdentityProvider() = default;

    // The signed-in user, or none.
    [[nodiscard]] virtual const std::optional<IdentityUser>& SignedInUser() const = 0;
    // True while the last run's user is still being signed in again, so "nobody" is not yet the
    // answer; its end is reported through SignedInUserChanged, whether a user came back or not.
    [[nodiscard]] virtual bool Restoring() const { return false; }
    // Raised on every change of the signed-in user (sign-in, sign-out, deletion); subscribing does
    // not replay the present state.
    engine::Event<> SignedInUserChanged;

    virtual void SignInWithEmail(const std::string& email, const std::string& password, Completion done) = 0;
    virtual void CreateEmailAccount(const std::string& email, const std::string& password,
                                    Completion done) = 0;
    virtual void SignInAsGuest(Completion done) = 0;
    virtual void SignInWithAppleCredential(const AppleIdCredential& credential, Completion done) = 0;
    virtual void LinkCredential(const IdentityCredential& credential, Completion done) = 0;
    virtual void SendPasswordReset(const std::string& email, Completion done) = 0;
    virtual void ChangeAccountEmail(const std::string& email, Completion done) = 0;
    virtual void ChangeAccountPassword(const std::string& password, Completion done) = 0;
    virtual void ChangeAccountDisplayName(const std::string& displayName, Completion done) = 0;
    virtual void ReauthenticateWithEmail(const std::string& email, const std::string& password,
                                         Completion done) = 0;
    virtual void DeleteSignedInUser(Completion done) = 0;
    // At once: no signed-in user afterwards.
    virtual void SignOutUser() = 0;

    // A valid ID token of the signed-in user for another service's call (renewed first when it is
    // about to expire); an empty text when nobody is signed in or it could not be renewed.
    virtual void FreshIdToken(std::function<void(const std::string& idToken)> done) = 0;
    // Another service refused `idToken` (from FreshIdToken) as run out: while it is still the
    // current one, the next FreshIdToken renews it.
    virtual void IdTokenRefused(const std::string& idToken) { (void)idToken; }
};

}  // namespace services
