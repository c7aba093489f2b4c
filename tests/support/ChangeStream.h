#pragma once
// A change stream of the realtime database (GET /db/v1/watch) read off a bare socket, one event at
// a time, for the server's tests.
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/server/http/RawClient.h"

namespace test {

class ChangeStream {
  public:
    ChangeStream(int port, const std::string& path, const std::string& idToken) : client_(port) {
        std::string request = "GET /db/v1/watch?path=" + path + " HTTP/1.1\r\nHost: t\r\n";
        if (!idToken.empty()) request += "Authorization: Bearer " + idToken + "\r\n";
        client_.Send(request + "\r\n");
    }
    // The head of the response (status line and headers).
    std::string Head() {
        using namespace std::chrono_literals;
        const std::string all = client_.ReadUntil("\r\n\r\n", 5s);
        return all.substr(0, all.find("\r\n\r\n"));
    }
    // The data of the next event, or null when none came in time; its type is then in type().
    nlohmann::json Next(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::string text = client_.ReadUntil(kNever, 0ms);
            const size_t at = text.find("data: ", read_);
            const size_t end = at == std::string::npos ? at : text.find("\n\n", at);
            if (end != std::string::npos) {
                const size_t event = text.rfind("event: ", at);
                type_ = event != std::string::npos && event >= read_
                            ? text.substr(event + 7, text.find('\n', event) - event - 7)
                            : "message";
                read_ = end + 2;
                return nlohmann::json::parse(text.substr(at + 6, end - at - 6), nullptr, false);
            }
            if (std::chrono::steady_clock::now() >= until) return nullptr;
            client_.ReadUntil(kNever, 20ms);
        }
    }
    [[nodiscard]] const std::string& type() const { return type_; }
    bool Closed(std::chrono::milliseconds limit) { return client_.ClosedWithin(limit); }
    // Whether the response ended (its last chunk came) within the time.
    bool Ended(std::chrono::milliseconds limit) {
        return client_.ReadUntil("\r\n0\r\n\r\n", limit).find("\r\n0\r\n\r\n") != std::string::npos;
    }

  private:
    inline static const std::string kNever = std::string(1, '\0') + "never";
    RawClient client_;
    size_t read_ = 0;
    std::string type_;
};

}  // namespace test
