#pragma once
// The console as a browser reaches it: a real server with one operator signed in, the session
// cookie and the CSRF header on every request.
#include <gtest/gtest.h>

#include "server/admin/AdminAccess.h"
#include "server/admin/Operators.h"
#include "support/TestServer.h"

namespace test {

inline constexpr const char* kPassword = "una-clave-larga";

// The console as a browser would reach it: the session cookie and the CSRF header on every request.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::Operators::Add(server_.context().store(), "op", kPassword, server_.context().NowMillis());
        client_.set_read_timeout(10, 0);
        auto reply = client_.Post("/admin/api/signin", R"({"name":"op","password":"una-clave-larga"})",
                                  "application/json");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
        csrf_ = nlohmann::json::parse(reply->body)["csrf"];
        const std::string cookie = reply->get_header_value("Set-Cookie");
        token_ = server::AdminAccess::CookieToken(cookie.substr(0, cookie.find(';')));
        ASSERT_EQ(token_.size(), 64u);
    }

    test::HttpResult Post(const std::string& path, const nlohmann::json& body, const std::string& csrf) {
        httplib::Headers headers = {{"Cookie", std::string("trivia_operator=") + token_},
                                    {"X-CSRF-Token", csrf}};
        auto reply = client_.Post(("/admin/api/" + path).c_str(), headers, body.dump(), "application/json");
        test::HttpResult out;
        if (!reply) return out;
        out.status = reply->status;
        out.body = nlohmann::json::parse(reply->body, nullptr, false);
        return out;
    }
    // A GET of the console: the raw reply (status, headers, body).
    httplib::Result Get(const std::string& path, bool signedIn = true) {
        httplib::Headers headers;
        if (signedIn) headers.emplace("Cookie", std::string("trivia_operator=") + token_);
        return client_.Get(("/admin/api/" + path).c_str(), headers);
    }
    test::HttpResult Save(const nlohmann::json& record) {
        return Post("questions/save", {{"question", record}}, csrf_);
    }
    nlohmann::json Served(const std::string& id) {
        const auto page = server_.Get("/public/questions?limit=100&page=1");
        for (const auto& q : page.body["questions"])
            if (q["ID"] == id) return q;
        return nullptr;
    }

    test::TestServer server_{5};
    httplib::Client client_{"127.0.0.1", server_.server().port()};
    std::string token_;
    std::string csrf_;
};

}  // namespace test
