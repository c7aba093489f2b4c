#pragma once
// The account API over HTTP (docs/protocol.md, "Account API"): paths under a base URL, JSON bodies
// with "Content-Type" and "Accept" both "application/json". No request has a time-out of its own
// beyond the transport's connect and stall limits. Destroying it cancels what is in flight.
#include <set>
#include <string>

#include "engine/net/HttpTransport.h"
#include "services/accounts/AccountApi.h"

namespace services {

class HttpAccountApi final : public AccountApi {
  public:
    // `baseUrl` ends in "/". `transport` is not owned; nullptr uses engine::Http's at each call.
    explicit HttpAccountApi(std::string baseUrl, engine::HttpTransport* transport = nullptr);
    ~HttpAccountApi() override;
    HttpAccountApi(const HttpAccountApi&) = delete;
    HttpAccountApi& operator=(const HttpAccountApi&) = delete;

    void UserLogin(const UserLoginData& login, Done done) override;
    void RegisterNewUser(const UserRegistration& registration, Done done) override;
    void RefreshToken(const std::string& refreshToken, Done done) override;
    void SendWinner(const SendUserInfo& info, const std::string& accessToken, Done done) override;
    void PostForm(const std::string& url, const std::string& key, const std::string& text,
                  Done done) override;

  private:
    void Send(engine::HttpRequest request, Done done);
    void PostJson(const std::string& path, std::string body, engine::HttpHeaders extra, Done done);
    [[nodiscard]] engine::HttpTransport& transport() const;

    std::string baseUrl_;
    engine::HttpTransport* transport_;
    std::set<engine::HttpRequestId> inFlight_;
};

}  // namespace services
