#pragma once
// The identity provider over HTTP ("/identity/v1/...", docs/protocol.md) through an
// engine::HttpTransport. The refresh token and the user are kept in the SecureStore, so the player
// stays signed in across runs: Restore() renews the session at start. The ID token is renewed before
// a call when it has less than a minute left. Destroying the provider cancels what is in flight.
#include <memory>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/Backoff.h"
#include "engine/net/HttpTransport.h"
#include "services/identity/IdentityProvider.h"

namespace services {

class HttpIdentityProvider final : public IdentityProvider {
  public:
    static constexpr const char* kRefreshKey = "identity.refreshToken";

    // `baseUrl` without a trailing slash; `transport` nullptr uses engine::Http's at each call.
    explicit HttpIdentityProvider(std::string baseUrl, engine::HttpTransport* transport = nullptr);
    ~HttpIdentityProvider() override;
    HttpIdentityProvider(const HttpIdentityProvider&) = delete;
    HttpIdentityProvider& operator=(const HttpIdentityProvider&) = delete;

    // Signs the stored user in again; `done` (optional) is told whether it worked. Without a stored
    // session it answers false at once. While the server cannot be reached it asks again (shared
    // back-off); a refusal forgets the stored session and is reported as a change.
    void Restore(std::function<void(bool)> done = {});
    [[nodiscard]] bool Restoring() const override { return restoring_; }

    [[nodiscard]] const std::optional<IdentityUser>& SignedInUser() const override { return user_; }
    void SignInWithEmail(const std::string& email, const std::string& password, Completion done) override;
    void CreateEmailAccount(const std::string& email, const std::string& password, Completion done) override;
    void SignInAsGuest(Completion done) override;
    void SignInWithAppleCredential(const AppleIdCredential& credential, Completion done) override;
    void LinkCredential(const IdentityCredential& credential, Completion done) override;
    void SendPasswordReset(const std::string& email, Completion done) override;
    void ChangeAccountEmail(const std::string& email, Completion done) override;
    void ChangeAccountPassword(const std::string& password, Completion done) override;
    void ChangeAccountDisplayName(const std::string& displayName, Completion done) override;
    void ReauthenticateWithEmail(const std::string& email, const std::string& password,
                                 Completion done) override;
    void DeleteSignedInUser(Completion done) override;
    void SignOutUser() override;
    void FreshIdToken(std::function<void(const std::string& idToken)> done) override;
    void IdTokenRefused(const std::string& idToken) override;

  private:
    enum class Reply { Session, User, Nothing };
    // Posts to the operation; `withToken` sends the ID token (renewed first when needed).
    // `retry`: a call refused for an ID token that ran out is made once more with a renewed one.
    void Call(const std::string& op, nlohmann::json body, bool withToken, Reply reply, Completion done,
              bool retry = true);
    void Send(const std::string& op, const std::string& body, const std::string& idToken, Reply reply,
              Completion done, bool retry = true);
    void RestoreAttempt(const std::string& refreshToken, std::function<void(bool)> done);
    void TakeSession(const nlohmann::json& session);
    void TakeUser(const nlohmann::json& user);
    void Forget();
    [[nodiscard]] engine::HttpTransport& transport() const;

    std::string baseUrl_;
    engine::HttpTransport* transport_;
    std::optional<IdentityUser> user_;
    std::string idToken_, refreshToken_;
    double idTokenExpiry_ = 0;  // seconds of the steady clock
    bool restoring_ = false;
    std::vector<std::function<void(const std::string&)>> renewalWaiters_;
    engine::Backoff restoreRetry_;
    std::set<engine::HttpRequestId> inFlight_;
    int deletions_ = 0;  // deletions sent and not answered
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
