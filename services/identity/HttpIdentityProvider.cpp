#include "services/identity/HttpIdentityProvider.h"

#include <chrono>
#include <utility>

#include "engine/core/SecureStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "services/backend/BackendWire.h"

namespace services {

namespace {
// Renewed this long before it runs out, so a call never reaches the server with a dead token.
constexpr double kRenewAhead = 60;

// Tokens run out on the server's clock, also while the game is paused or stalled, when the
// engine's frame time stands still or is capped: their lifetime is counted on the machine's.
double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The server refused the ID token as run out (the device slept past it): renew it and ask again.
bool TokenExpired(const engine::HttpResponse& response) {
    if (response.status != 401) return false;
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() && body.contains("error") && body["error"].is_object() &&
           body["error"].value("code", "") == "TokenExpired";
}

// The server's error code leads the text ("EmailInUse: ..."), so a screen can tell refusals apart.
Error ErrorOf(const engine::HttpResponse& response) {
    Error error = BackendWire::ToError(response);
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const std::string code = body["error"].value("code", "");
        if (!code.empty()) error.message = code + ": " + error.message;
    }
    return error;
}

// A refusal of the session itself (its user deleted elsewhere, a password reset signed it out), as
// opposed to a refusal of the request (a recent sign-in needed, a wrong password).
bool SessionRefused(const engine::HttpResponse& response) {
    if (response.status != 401) return false;
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() && body.contains("error") && body["error"].is_object() &&
           body["error"].value("code", "") == "Unauthorized";
}

IdentityResult Failed(Error error) {
    return {IdentityOutcome::Failed, std::move(error)};
}
}  // namespace

HttpIdentityProvider::HttpIdentityProvider(std::string baseUrl, engine::HttpTransport* transport)
    : baseUrl_(std::move(baseUrl)), transport_(transport) {}

HttpIdentityProvider::~HttpIdentityProvider() {
    for (auto id : inFlight_) transport().Cancel(id);
}

engine::HttpTransport& HttpIdentityProvider::transport() const {
    return transport_ ? *transport_ : engine::Http::Transport();
}

void HttpIdentityProvider::TakeUser(const nlohmann::json& user) {
    IdentityUser next;
    next.userId = user.value("uid", "");
    next.email = user.value("email", "");
    next.displayName = user.value("displayName", "");
    next.photoUrl = user.value("photoUrl", "");
    next.anonymous = user.value("anonymous", true);
    if (user.contains("providers") && user["providers"].is_array()) {
        for (const auto& p : user["providers"]) {
            if (p.is_string()) next.providers.push_back(p.get<std::string>());
        }
    }
    const bool changed = !user_ || user_->userId != next.userId;
    user_ = std::move(next);
    if (changed) SignedInUserChanged.Raise();
}

void HttpIdentityProvider::TakeSession(const nlohmann::json& session) {
    idToken_ = session.value("idToken", "");
    refreshToken_ = session.value("refreshToken", "");
    idTokenExpiry_ = SecondsNow() + session.value("expiresIn", 0.0);
    (void)engine::SecureStore::Set(kRefreshKey, refreshToken_);
    TakeUser(session.value("user", nlohmann::json::object()));
}

void HttpIdentityProvider::Forget() {
    idToken_.clear();
    refreshToken_.clear();
    (void)engine::SecureStore::Delete(kRefreshKey);
    const bool had = user_.has_value();
    user_.reset();
    if (had) SignedInUserChanged.Raise();
}

void HttpIdentityProvider::Send(const std::string& op, const std::string& body, const std::string& idToken,
                                Reply reply, Completion done, bool retry) {
    engine::HttpHeaders headers;
    if (!idToken.empty()) headers.emplace_back("Authorization", "Bearer " + idToken);
    auto id = std::make_shared<engine::HttpRequestId>(0);
    std::weak_ptr<int> alive = alive_;
    *id = transport().Send(
        engine::HttpRequest::PostJson(baseUrl_ + "/identity/v1/" + op, body, std::move(headers)),
        [this, alive, id, op, body, reply, idToken, retry,
         done = std::move(done)](const engine::HttpResponse& response) mutable {
            if (alive.expired()) return;
            inFlight_.erase(*id);
            if (!response.ok()) {
                if (TokenExpired(response) && !idToken.empty() && retry) {
                    IdTokenRefused(idToken);
                    return Call(op, nlohmann::json::parse(body), true, reply, std::move(done), false);
                }
                // The session is gone for good (deleted elsewhere, signed out by a password reset).
                if (SessionRefused(response) && !idToken.empty() && idToken == idToken_) Forget();
                if (done) done(Failed(ErrorOf(response)));
                return;
            }
            const auto json = nlohmann::json::parse(response.body, nullptr, false);
            if (!json.is_object()) {
                if (done)
                    done(Failed({ErrorCode::BadResponse, "the identity provider's reply is not JSON", 0}));
                return;
            }
            if (reply == Reply::Session) TakeSession(json);
            if (reply == Reply::User && json.contains("user")) TakeUser(json["user"]);
            if (done) done({IdentityOutcome::Succeeded, {}});
        });
    inFlight_.insert(*id);
}

void HttpIdentityProvider::Call(const std::string& op, nlohmann::json body, bool withToken, Reply reply,
                                Completion done, bool retry) {
    const std::string text = body.dump();
    if (!withToken) return Send(op, text, "", reply, std::move(done));
    if (!user_) {
        if (done) done(Failed({ErrorCode::NotSignedIn, "nobody is signed in", 0}));
        return;
    }
    FreshIdToken([this, op, text, reply, retry, done = std::move(done)](const std::string& token) mutable {
        if (token.empty()) {
            if (done) done(Failed({ErrorCode::NotSignedIn, "the session could not be renewed", 0}));
            return;
        }
        Send(op, text, token, reply, std::move(done), retry);
    });
}

void HttpIdentityProvider::IdTokenRefused(const std::string& idToken) {
    if (idToken == idToken_) idTokenExpiry_ = 0;
}

void HttpIdentityProvider::FreshIdToken(std::function<void(const std::string&)> done) {
    if (!user_ || refreshToken_.empty()) return done("");
    if (!idToken_.empty() && SecondsNow() + kRenewAhead < idTokenExpiry_) return done(idToken_);
    // One renewal at a time: a refresh token is good for one use, and the server takes a second use
    // of it for a stolen one, so callers that come while it runs wait for its answer.
    renewalWaiters_.push_back(std::move(done));
    if (renewalWaiters_.size() > 1) return;
    Send("refresh", nlohmann::json{{"refreshToken", refreshToken_}}.dump(), "", Reply::Session,
         [this](const IdentityResult& result) {
             if (!result.ok() && result.error.httpStatus == 401) Forget();
             auto waiters = std::exchange(renewalWaiters_, {});
             for (auto& waiter : waiters) waiter(result.ok() ? idToken_ : "");
         });
}

void HttpIdentityProvider::Restore(std::function<void(bool)> done) {
    const auto stored = engine::SecureStore::Get(kRefreshKey);
    if (!stored || stored->empty()) {
        if (done) done(false);
        return;
    }
    restoring_ = true;
    RestoreAttempt(*stored, std::move(done));
}

void HttpIdentityProvider::RestoreAttempt(const std::string& refreshToken, std::function<void(bool)> done) {
    Send("refresh", nlohmann::json{{"refreshToken", refreshToken}}.dump(), "", Reply::Session,
         [this, refreshToken, done = std::move(done)](const IdentityResult& result) {
             if (result.ok()) {
                 restoring_ = false;
                 if (done) done(true);
                 return;
             }
             // Only the server's refusal ends the session; while it cannot be reached the stored
             // session is kept and asked again, or a player offline at start would become a new
             // guest and lose the way back to their save.
             const int status = result.error.httpStatus;
             if (status < 400 || status >= 500) {
                 engine::Log::Warning("The saved identity could not be restored yet: " +
                                      result.error.ToString());
                 restoreRetry_.Retry([this, refreshToken, done] {
                     if (user_) {  // someone signed in meanwhile
                         restoring_ = false;
                         if (done) done(false);
                         return;
                     }
                     RestoreAttempt(refreshToken, done);
                 });
                 return;
             }
             engine::Log::Warning("The saved identity could not be restored: " + result.error.ToString());
             (void)engine::SecureStore::Delete(kRefreshKey);
             restoring_ = false;
             // Nobody came back: that too is news for whoever waits to know who is signed in.
             SignedInUserChanged.Raise();
             if (done) done(false);
         });
}

void HttpIdentityProvider::SignInWithEmail(const std::string& email, const std::string& password,
                                           Completion done) {
    Call("signInWithPassword", {{"email", email}, {"password", password}}, false, Reply::Session,
         std::move(done));
}

void HttpIdentityProvider::CreateEmailAccount(const std::string& email, const std::string& password,
                                              Completion done) {
    Call("signUp", {{"email", email}, {"password", password}}, false, Reply::Session, std::move(done));
}

void HttpIdentityProvider::SignInAsGuest(Completion done) {
    Call("signInAnonymously", nlohmann::json::object(), false, Reply::Session, std::move(done));
}

void HttpIdentityProvider::SignInWithAppleCredential(const AppleIdCredential& credential, Completion done) {
    Call("signInWithApple",
         {{"providerId", AppleIdCredential::kProviderId},
          {"identityToken", credential.identityToken},
          {"rawNonce", credential.rawNonce},
          {"authorizationCode", credential.authorizationCode}},
         false, Reply::Session, std::move(done));
}

void HttpIdentityProvider::LinkCredential(const IdentityCredential& credential, Completion done) {
    nlohmann::json body;
    if (const auto* email = std::get_if<EmailCredential>(&credential)) {
        body = {{"email", email->email}, {"password", email->password}};
    } else {
        const auto& apple = std::get<AppleIdCredential>(credential);
        body = {{"providerId", AppleIdCredential::kProviderId},
                {"identityToken", apple.identityToken},
                {"rawNonce", apple.rawNonce},
                {"authorizationCode", apple.authorizationCode}};
    }
    Call("link", std::move(body), true, Reply::Session, std::move(done));
}

void HttpIdentityProvider::SendPasswordReset(const std::string& email, Completion done) {
    Call("sendPasswordReset", {{"email", email}}, false, Reply::Nothing, std::move(done));
}

void HttpIdentityProvider::ChangeAccountEmail(const std::string& email, Completion done) {
    Call("changeEmail", {{"email", email}}, true, Reply::User, std::move(done));
}

void HttpIdentityProvider::ChangeAccountPassword(const std::string& password, Completion done) {
    Call("changePassword", {{"password", password}}, true, Reply::Nothing, std::move(done));
}

void HttpIdentityProvider::ChangeAccountDisplayName(const std::string& displayName, Completion done) {
    Call("changeDisplayName", {{"displayName", displayName}}, true, Reply::User, std::move(done));
}

void HttpIdentityProvider::ReauthenticateWithEmail(const std::string& email, const std::string& password,
                                                   Completion done) {
    Call("reauthenticate", {{"email", email}, {"password", password}}, true, Reply::Session, std::move(done));
}

void HttpIdentityProvider::DeleteSignedInUser(Completion done) {
    ++deletions_;
    Call("delete", nlohmann::json::object(), true, Reply::Nothing,
         [this, done = std::move(done)](const IdentityResult& result) {
             --deletions_;
             if (result.ok()) Forget();
             if (done) done(result);
         });
}

void HttpIdentityProvider::SignOutUser() {
    if (!user_) return;
    // The server forgets the tokens too; nobody waits for it. Not while a deletion is on its way:
    // it ends every token itself, and a sign-out that overtook it would refuse it.
    if (deletions_ == 0)
        Send("signOut", nlohmann::json{{"refreshToken", refreshToken_}}.dump(), idToken_, Reply::Nothing, {});
    Forget();
}

}  // namespace services
