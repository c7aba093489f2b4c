#pragma once
// The iOS platform's Sign in with Apple. Requests are answered only when the service is given its
// per-frame chance (Update), on the main thread, by exactly one of the two callbacks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services {

// What a successful request hands back. Only an Apple-ID credential signs a player in; a password
// credential (a saved keychain login) carries no identity token.
struct AppleCredential {
    enum class Kind { AppleId, Password };
    Kind kind = Kind::AppleId;
    std::string user;                          // the Apple user identifier
    std::vector<unsigned char> identityToken;  // UTF-8 bytes of a signed token
    std::vector<unsigned char> authorizationCode;
    std::string fullName;
    std::string email;
};

struct AppleSignInError {
    int code = 0;
    std::string description;
};

struct AppleLoginOptions {
    bool includeFullName = false;
    bool includeEmail = false;
};

class AppleSignIn {
  public:
    using OnCredential = std::function<void(const AppleCredential&)>;
    using OnError = std::function<void(const AppleSignInError&)>;

    virtual ~AppleSignIn() = default;
    // Silent: answers from an existing authorisation without asking the player.
    virtual void QuickLogin(const std::string& nonce, const std::string& state, OnCredential success,
                            OnError failure) = 0;
    // Interactive: asks the player.
    virtual void LoginWithAppleId(AppleLoginOptions options, const std::string& nonce,
                                  const std::string& state, OnCredential success, OnError failure) = 0;
    // Delivers pending results; called once a frame by its owner.
    virtual void Update() = 0;
};

}  // namespace services
