/*
 * Turns each sign-in request into a POST to the simulator and queues its outcome until Update runs
 * it. Both logins read the remembered user from the authorization file and go through Authorize,
 * which sends the request, writes the answered user back to the file and passes a callback to
 * Deliver. Update must therefore be called regularly, or no caller hears an answer. Ids of
 * unanswered requests are kept so that the destructor can cancel them.
 */
#include "services/platform/DesktopAppleSignIn.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/net/HttpTransport.h"

namespace services {

DesktopAppleSignIn::DesktopAppleSignIn(engine::HttpTransport& transport, std::string serverUrl,
                                       std::string authorizationFile)
    : transport_(transport),
      serverUrl_(std::move(serverUrl)),
      authorizationFile_(std::move(authorizationFile)) {
    // Paths are appended directly, so "base" becomes "base/"; an empty URL stays empty.
    if (!serverUrl_.empty() && serverUrl_.back() != '/') serverUrl_ += '/';
}

DesktopAppleSignIn::~DesktopAppleSignIn() {
    // The response callbacks capture this, so none may run once the object is gone.
    for (auto id : inFlight_) transport_.Cancel(id);
}

void DesktopAppleSignIn::QuickLogin(const std::string& nonce, const std::string& /*state*/,
                                    OnCredential success, OnError failure) {
    const auto saved = engine::AtomicFile::Read(authorizationFile_);
    // Parsing without exceptions turns a damaged file into a non-object, which then counts as no
    // remembered user, just like an absent file.
    const auto stored = saved ? nlohmann::json::parse(*saved, nullptr, false) : nlohmann::json();
    const std::string user = stored.is_object() ? stored.value("user", "") : "";
    if (user.empty()) {
        // Even this immediate failure is queued, so the caller never gets its callback from inside
        // QuickLogin.
        Deliver([failure = std::move(failure)] { failure({kFailed, "No existing authorization"}); });
        return;
    }
    // Empty options leave name and email out of a silent request.
    Authorize(user, nonce, {}, std::move(success), std::move(failure));
}

void DesktopAppleSignIn::LoginWithAppleId(AppleLoginOptions options, const std::string& nonce,
                                          const std::string& /*state*/, OnCredential success,
                                          OnError failure) {
    // Unlike in QuickLogin, having no remembered user is no failure here: the request then goes
    // out without a "user" field.
    const auto saved = engine::AtomicFile::Read(authorizationFile_);
    const auto stored = saved ? nlohmann::json::parse(*saved, nullptr, false) : nlohmann::json();
    Authorize(stored.is_object() ? stored.value("user", "") : "", nonce, options, std::move(success),
              std::move(failure));
}

void DesktopAppleSignIn::Authorize(const std::string& user, const std::string& nonce,
                                   AppleLoginOptions options, OnCredential success, OnError failure) {
    nlohmann::json body{{"nonce", nonce}};
    if (!user.empty()) body["user"] = user;
    if (options.includeFullName) body["fullName"] = "Jugador de Escritorio";
    if (options.includeEmail) body["email"] = "jugador@example.com";
    // The callback is built before Send returns the id, so both share a cell that is filled
    // afterwards.
    auto id = std::make_shared<uint64_t>(0);
    *id = transport_.Send(
        engine::HttpRequest::PostJson(serverUrl_ + "simulator/apple/authorize", body.dump()),
        [this, id, success = std::move(success),
         failure = std::move(failure)](const engine::HttpResponse& response) {
            std::erase(inFlight_, *id);
            const auto reply =
                response.ok() ? nlohmann::json::parse(response.body, nullptr, false) : nlohmann::json();
            // A successful response without an identity token is still a failure, since the token
            // is what signs the player in.
            if (!reply.is_object() || reply.value("identityToken", "").empty()) {
                const std::string why = response.ok() ? "Unexpected answer" : response.error;
                Deliver([failure, why] { failure({kFailed, why}); });
                return;
            }
            AppleCredential credential;
            credential.user = reply.value("user", "");
            const std::string token = reply.value("identityToken", "");
            const std::string code = reply.value("authorizationCode", "");
            credential.identityToken.assign(token.begin(), token.end());
            credential.authorizationCode.assign(code.begin(), code.end());
            credential.fullName = reply.value("fullName", "");
            credential.email = reply.value("email", "");
            // The user is written before success is queued, so a QuickLogin started from the
            // success callback can already find it.
            engine::AtomicFile::Write(authorizationFile_, nlohmann::json{{"user", credential.user}}.dump(),
                                      nullptr, 0600);
            Deliver([success, credential] { success(credential); });
        });
    inFlight_.push_back(*id);
}

void DesktopAppleSignIn::Deliver(std::function<void()> result) {
    ready_.push_back(std::move(result));
}

void DesktopAppleSignIn::Update() {
    // The queue is taken out first: a callback that leads to another Deliver adds to the fresh
    // list, which waits for the next Update, and cannot disturb this loop.
    auto due = std::move(ready_);
    ready_.clear();
    for (auto& d : due) d();
}

}  // namespace services
