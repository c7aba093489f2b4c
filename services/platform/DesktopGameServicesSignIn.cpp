/*
 * Posts the account id to the simulator's two endpoints and turns the responses into a status or
 * an auth code. Authenticate has to succeed first, because it sets the flag that
 * RequestServerSideAccess checks before sending anything. Both go through Post, which tracks
 * unanswered requests so that the destructor can cancel them.
 */
#include "services/platform/DesktopGameServicesSignIn.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/net/HttpTransport.h"

namespace services {

DesktopGameServicesSignIn::DesktopGameServicesSignIn(engine::HttpTransport& transport, std::string serverUrl,
                                                     std::string accountId)
    : transport_(transport), serverUrl_(std::move(serverUrl)), accountId_(std::move(accountId)) {
    // Post joins URL and path without a separator, so a non-empty URL must end in a slash.
    if (!serverUrl_.empty() && serverUrl_.back() != '/') serverUrl_ += '/';
}

DesktopGameServicesSignIn::~DesktopGameServicesSignIn() {
    for (auto id : inFlight_) transport_.Cancel(id);
}

// The id is shared with the callback because Send returns it only after the callback has been
// built. It is removed from the list before done runs, so the list holds only unanswered requests.
void DesktopGameServicesSignIn::Post(const std::string& path,
                                     std::function<void(const engine::HttpResponse&)> done) {
    const nlohmann::json body{{"accountId", accountId_}};
    auto id = std::make_shared<uint64_t>(0);
    *id = transport_.Send(engine::HttpRequest::PostJson(serverUrl_ + path, body.dump()),
                          [this, id, done = std::move(done)](const engine::HttpResponse& response) {
                              std::erase(inFlight_, *id);
                              done(response);
                          });
    inFlight_.push_back(*id);
}

void DesktopGameServicesSignIn::Authenticate(std::function<void(SignInStatus)> done) {
    Post("simulator/game-services/authenticate",
         [this, done = std::move(done)](const engine::HttpResponse& response) {
             if (!response.ok()) {
                 // Only a failed connection counts as NetworkError; any other unsuccessful
                 // response, such as an HTTP error status, becomes InternalError.
                 done(response.result == engine::HttpResult::ConnectionError ? SignInStatus::NetworkError
                                                                             : SignInStatus::InternalError);
                 return;
             }
             // The response body is not read: success alone opens server-side access. The flag is
             // never cleared, so it survives a later failed attempt.
             authenticated_ = true;
             done(SignInStatus::Success);
         });
}

void DesktopGameServicesSignIn::RequestServerSideAccess(bool /*forceRefreshToken*/,
                                                        std::function<void(const std::string& code)> done) {
    // Every code the simulator hands out is fresh, so a forced refresh asks for nothing more.
    if (!authenticated_) {
        // This answer comes inside the call, before it returns, so callers must be ready for done
        // to run at once.
        done("");
        return;
    }
    Post("simulator/game-services/server-auth-code",
         [done = std::move(done)](const engine::HttpResponse& response) {
             if (!response.ok()) {
                 done("");
                 return;
             }
             const auto reply = nlohmann::json::parse(response.body, nullptr, false);
             // A body that is not a JSON object, or has no code, gives the same empty text as a
             // failed request.
             done(reply.is_object() ? reply.value("serverAuthCode", "") : "");
         });
}

}  // namespace services
