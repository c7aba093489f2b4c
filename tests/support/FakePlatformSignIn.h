/*
 * Stands in for two platform sign-in services, with different timing. The game-services fake calls
 * back inside the call itself, using the public fields as they are at that moment. The Apple fake
 * takes an answer from a queue when a login is requested, stores it with its callbacks in
 * pending_, and runs exactly one of the two callbacks when Update is called. A test must therefore
 * queue Apple answers before the login starts and call Update afterwards.
 */
#pragma once
// Scripted platform identities for tests: each answers with what the test set and records the calls.
#include <deque>
#include <string>
#include <vector>

#include "services/platform/AppleSignIn.h"
#include "services/platform/GameServicesSignIn.h"

namespace test {

class FakeGameServicesSignIn final : public services::GameServicesSignIn {
  public:
    bool isAvailable = true;
    services::SignInStatus status = services::SignInStatus::Success;
    std::string code = "auth-code";
    std::vector<std::string> calls;  // "Authenticate", "RequestServerSideAccess(force)"

    [[nodiscard]] bool available() const override { return isAvailable; }
    void Authenticate(std::function<void(services::SignInStatus)> done) override {
        calls.push_back("Authenticate");
        // Runs before Authenticate returns, so the caller must be ready for its callback at once.
        done(status);
    }
    void RequestServerSideAccess(bool force, std::function<void(const std::string&)> done) override {
        calls.push_back(force ? "RequestServerSideAccess(force)" : "RequestServerSideAccess");
        done(code);
    }
};

// Answers are queued per request kind and delivered on the next Update, as the platform would.
class FakeAppleSignIn final : public services::AppleSignIn {
  public:
    // One scripted outcome: ok decides whether the credential or the error is delivered, and the
    // other is ignored.
    struct Answer {
        bool ok = true;
        services::AppleCredential credential;
        services::AppleSignInError error;
    };
    std::deque<Answer> quickAnswers;
    std::deque<Answer> interactiveAnswers;
    struct Call {
        std::string kind;  // "Quick" or "Interactive"
        std::string nonce;
        std::string state;
        services::AppleLoginOptions options;
    };
    std::vector<Call> calls;

    static Answer Credential(const std::string& token, const std::string& user = "apple-user") {
        Answer a;
        a.credential.user = user;
        a.credential.identityToken.assign(token.begin(), token.end());
        return a;
    }
    static Answer Failure(const std::string& why = "refused") {
        Answer a;
        a.ok = false;
        a.error = {1001, why};
        return a;
    }

    void QuickLogin(const std::string& nonce, const std::string& state, OnCredential success,
                    OnError failure) override {
        calls.push_back({"Quick", nonce, state, {}});
        Queue(quickAnswers, std::move(success), std::move(failure));
    }
    void LoginWithAppleId(services::AppleLoginOptions options, const std::string& nonce,
                          const std::string& state, OnCredential success, OnError failure) override {
        calls.push_back({"Interactive", nonce, state, options});
        Queue(interactiveAnswers, std::move(success), std::move(failure));
    }
    void Update() override {
        // The batch is moved out before it runs, so a callback that starts another login adds to a
        // fresh pending_, and that answer waits for the following Update.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& d : due) d();
    }

  private:
    void Queue(std::deque<Answer>& answers, OnCredential success, OnError failure) {
        // With nothing queued the login still completes, as a failure reading "no scripted
        // answer", instead of leaving the caller waiting. The answer is fixed here, so one queued
        // after the request serves only a later request of the same kind.
        Answer a = answers.empty() ? Failure("no scripted answer") : answers.front();
        if (!answers.empty()) answers.pop_front();
        pending_.push_back([a, success = std::move(success), failure = std::move(failure)] {
            if (a.ok)
                success(a.credential);
            else
                failure(a.error);
        });
    }
    std::vector<std::function<void()>> pending_;
};

}  // namespace test
