#pragma once
// What the account API does, apart from HTTP: registration, log-in with its slowing of repeated
// failures, token refresh, the winner report and the web form's entries. Shared by the worker
// threads. Nothing here logs personal data: log lines name accounts by their row id only.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/accounts/LoginThrottle.h"
#include "server/accounts/PasswordHasher.h"

namespace server {

class ServerContext;

class AccountService {
  public:
    explicit AccountService(ServerContext& context);

    // Each takes the request's JSON body and answers the JSON reply, or throws ApiError.
    // 400 "EmailTaken" for an address registered in any letter case; 422 for every other refusal.
    [[nodiscard]] nlohmann::json Register(const nlohmann::json& body);
    // 401 "InvalidCredentials" alike for an unknown e-mail and a wrong password, after the same
    // work; 429 with Retry-After while the e-mail or `clientAddress` is slowed.
    [[nodiscard]] nlohmann::json Login(const nlohmann::json& body, const std::string& clientAddress);
    [[nodiscard]] nlohmann::json Refresh(const nlohmann::json& body);
    [[nodiscard]] nlohmann::json Winner(const nlohmann::json& body, const std::string& authorization);
    void FormEntry(const std::string& form, const std::string& key, const std::string& text);

    [[nodiscard]] LoginThrottle& throttle() { return throttle_; }

  private:
    ServerContext& context_;
    PasswordHasher hasher_;
    LoginThrottle throttle_;
};

}  // namespace server
