#include "services/platform/DesktopGameServicesSignIn.h"

#include <nlohmann/json.hpp>

#include "engine/net/HttpTransport.h"

namespace services {

DesktopGameServicesSignIn::DesktopGameServicesSignIn(engine::HttpTransport& transport, std::string serverUrl,
                                                     std::string accountId)
    : transport_(transport), serverUrl_(std::move(serverUrl)), accountId_(std::move(accountId)) {
    if (!serverUrl_.empty() && serverUrl_.back() != '/') serverUrl_ += '/';
}

void DesktopGameServicesSignIn::Authenticate(std::function<void(SignInStatus)> done) {
    const nlohmann::json body{{"accountId", accountId_}};
    transport_.Send(engine::HttpRequest::PostJson(serverUrl_ + "simulator/game-services/authenticate", body.dump()),
                    [this, done = std::move(done)](const engine::HttpResponse& response) {
                        if (!response.ok()) {
                            done(response.result == engine::HttpResult::ConnectionError ? SignInStatus::NetworkError
                                                                                         : SignInStatus::InternalError);
                            return;
                        }
                        authenticated_ = true;
                        done(SignInStatus::Success);
                    });
}

void DesktopGameServicesSignIn::RequestServerSideAccess(bool /*forceRefreshToken*/,
                                                        std::function<void(const std::string& code)> done) {
    // Every code the simulator hands out is fresh, so a forced refresh asks for nothing more.
    if (!authenticated_) {
        done("");
        return;
    }
    const nlohmann::json body{{"accountId", accountId_}};
    transport_.Send(engine::HttpRequest::PostJson(serverUrl_ + "simulator/game-services/server-auth-code", body.dump()),
                    [done = std::move(done)](const engine::HttpResponse& response) {
                        if (!response.ok()) {
                            done("");
                            return;
                        }
                        const auto reply = nlohmann::json::parse(response.body, nullptr, false);
                        done(reply.is_object() ? reply.value("serverAuthCode", "") : "");
                    });
}

}  // namespace services
