#pragma once
// A scripted identity provider: each operation is recorded in `calls` and answered on the next frame
// (through engine::MainThread) with `nextResult`; a successful sign-in makes `nextUser` (or a new
// guest) the signed-in user and raises SignedInUserChanged, as the real one does.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "services/identity/IdentityProvider.h"

namespace test {

class FakeIdentityProvider final : public services::IdentityProvider {
  public:
    [[nodiscard]] const std::optional<services::IdentityUser>& SignedInUser() const override { return user; }
    [[nodiscard]] bool Restoring() const override { return restoring; }

    // Signs the user in at once and raises the change.
    void SetUser(std::optional<services::IdentityUser> next) {
        user = std::move(next);
        SignedInUserChanged.Raise();
    }
    [[nodiscard]] static services::IdentityUser Guest(const std::string& id) {
        services::IdentityUser u;
        u.userId = id;
        return u;
    }

    void SignInWithEmail(const std::string& email, const std::string&, Completion done) override {
        SignIn("SignInWithEmail:" + email, std::move(done));
    }
    void CreateEmailAccount(const std::string& email, const std::string&, Completion done) override {
        SignIn("CreateEmailAccount:" + email, std::move(done));
    }
    void SignInAsGuest(Completion done) override { SignIn("SignInAsGuest", std::move(done)); }
    void SignInWithAppleCredential(const services::AppleIdCredential& c, Completion done) override {
        SignIn("SignInWithAppleCredential:" + c.rawNonce, std::move(done));
    }
    // A successful e-mail link or change shows on the user, as the real provider's reply does.
    void LinkCredential(const services::IdentityCredential& credential, Completion done) override {
        const auto* email = std::get_if<services::EmailCredential>(&credential);
        Answer("LinkCredential", std::move(done), [this, address = email ? email->email : ""] {
            if (!user || address.empty()) return;
            user->email = address;
            user->anonymous = false;
            user->providers.push_back("password");
        });
    }
    void SendPasswordReset(const std::string& email, Completion done) override {
        Answer("SendPasswordReset:" + email, std::move(done));
    }
    void ChangeAccountEmail(const std::string& email, Completion done) override {
        Answer("ChangeAccountEmail:" + email, std::move(done), [this, email] {
            if (user) user->email = email;
        });
    }
    void ChangeAccountPassword(const std::string&, Completion done) override {
        Answer("ChangeAccountPassword", std::move(done));
    }
    void ChangeAccountDisplayName(const std::string& name, Completion done) override {
        if (nextResult.ok() && user) user->displayName = name;
        Answer("ChangeAccountDisplayName:" + name, std::move(done));
    }
    void ReauthenticateWithEmail(const std::string& email, const std::string&, Completion done) override {
        Answer("ReauthenticateWithEmail:" + email, std::move(done));
    }
    void DeleteSignedInUser(Completion done) override { Answer("DeleteSignedInUser", std::move(done)); }
    void SignOutUser() override {
        calls.emplace_back("SignOutUser");
        SetUser(std::nullopt);
    }
    void FreshIdToken(std::function<void(const std::string&)> done) override { done(user ? "token" : ""); }

    std::optional<services::IdentityUser> user;
    bool restoring = false;
    std::optional<services::IdentityUser> nextUser;
    services::IdentityResult nextResult{services::IdentityOutcome::Succeeded, {}};
    std::vector<std::string> calls;
    // With holdReplies, answers of the operations that change no sign-in wait in `held` until the
    // test runs them (a request still on its way).
    bool holdReplies = false;
    std::vector<std::function<void()>> held;

  private:
    void Answer(std::string call, Completion done, std::function<void()> onSuccess = {}) {
        calls.push_back(std::move(call));
        const auto result = nextResult;
        auto reply = [done = std::move(done), result, onSuccess = std::move(onSuccess)] {
            if (result.ok() && onSuccess) onSuccess();
            if (done) done(result);
        };
        if (holdReplies) {
            held.push_back(std::move(reply));
            return;
        }
        engine::MainThread::Post(std::move(reply));
    }
    void SignIn(std::string call, Completion done) {
        calls.push_back(std::move(call));
        const auto result = nextResult;
        engine::MainThread::Post([this, done = std::move(done), result] {
            if (result.ok()) SetUser(nextUser ? *nextUser : Guest("guest-" + std::to_string(calls.size())));
            if (done) done(result);
        });
    }
};

}  // namespace test
