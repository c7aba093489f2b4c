#pragma once
// A scripted account API: records every request (path and JSON body, the bearer token of a winner
// report) and answers each from its queue of replies, or with `fallback` when the queue is empty.
// Replies are delivered on the next Deliver() (called by tests between frames) so that callers
// see them asynchronously, as from the real transport.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/accounts/AccountApi.h"

namespace test {

class FakeAccountApi final : public services::AccountApi {
  public:
    struct Request {
        std::string path;
        nlohmann::json body;
        std::string raw;  // the body as sent, members in their order
        std::string bearer;
    };

    [[nodiscard]] static services::AccountReply Ok(std::string body = "{}") {
        return {true, std::move(body), 200};
    }
    [[nodiscard]] static services::AccountReply Status(int status) {
        return {false, "HTTP/1.1 " + std::to_string(status) + " Refused", status};
    }
    [[nodiscard]] static services::AccountReply Tokens(const std::string& access,
                                                       const std::string& refresh) {
        return Ok(nlohmann::json{{"token", access}, {"refreshToken", refresh}}.dump());
    }

    // Replies per path ("public/login" ...), used in order.
    std::map<std::string, std::deque<services::AccountReply>> replies;
    services::AccountReply fallback = Status(503);
    std::vector<Request> requests;

    [[nodiscard]] size_t Count(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : requests) n += r.path == path;
        return n;
    }
    // Answers every request sent so far; answers may send more, answered by the next call.
    void Deliver() {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& [done, reply] : pending) done(reply);
    }

    void UserLogin(const services::UserLoginData& login, Done done) override {
        Send("public/login", login.ToJson(), "", std::move(done));
    }
    void RegisterNewUser(const services::UserRegistration& registration, Done done) override {
        Send("public/register", registration.ToJson(), "", std::move(done));
    }
    void RefreshToken(const std::string& refreshToken, Done done) override {
        Send("public/refresh-token", services::Token{refreshToken}.ToJson(), "", std::move(done));
    }
    void SendWinner(const services::SendUserInfo& info, const std::string& accessToken, Done done) override {
        Send("public/winner", info.ToJson(), accessToken, std::move(done));
    }
    void PostForm(const std::string& url, const std::string& key, const std::string& text,
                  Done done) override {
        Send(url, nlohmann::json{{key, text}}.dump(), "", std::move(done));
    }

  private:
    void Send(const std::string& path, const std::string& body, const std::string& bearer, Done done) {
        requests.push_back({path, nlohmann::json::parse(body), body, bearer});
        auto& queue = replies[path];
        services::AccountReply reply = fallback;
        if (!queue.empty()) {
            reply = queue.front();
            queue.pop_front();
        }
        pending_.emplace_back(std::move(done), reply);
    }
    std::vector<std::pair<Done, services::AccountReply>> pending_;
};

}  // namespace test
