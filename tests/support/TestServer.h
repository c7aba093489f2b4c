/*
 * Sets up a complete server inside the test process and talks to it over HTTP. The TestServer
 * constructor writes the content files, chooses the store and the optional Redis, starts the
 * server on its own thread and then points a client at its port; the destructor undoes this in
 * reverse. The request helpers pass their answers through Decode, which turns them into an
 * HttpResult, so a test looks at a status and a JSON body whether the call succeeded or not. Tests
 * can also reach past HTTP through server() and context().
 */
#pragma once
// A real trivia-server on a free loopback port, over a fresh database and a small content fixture
// (a few title-data keys and `questionCount` numbered questions), with a raw HTTP client for the
// tests that send what the real client never would.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "StoreEngines.h"
#include "server/TriviaServer.h"
#include "server/core/ServerContext.h"

namespace test {

struct HttpResult {
    // Stays 0 when no response arrived at all; the body is then null.
    int status = 0;
    nlohmann::json body;
    // The contains check comes first because body may be null, or a discarded value when the
    // answer was not JSON; contains is false for both, so neither is indexed.
    [[nodiscard]] std::string code() const {
        return body.contains("error") ? body["error"].value("code", "") : "";
    }
};

// The number runs through the question and all four answers, so a test can work out the right one
// from the ID: question 7 has the ID "7", a string, and the right answer "Sí 7".
inline nlohmann::json FixtureQuestion(int i, const std::string& category = "Geografía") {
    const std::string n = std::to_string(i);
    return {{"question", "¿Pregunta número " + n + "?"},
            {"right", "Sí " + n},
            {"wrong", "No " + n},
            {"worngTwo", "Quizá " + n},
            {"wrongThree", "Nunca " + n},
            {"category", category},
            {"SubTipo", "Prueba"},
            {"Dificultad", "1"},
            {"ID", n}};
}

class TestServer {
  public:
    // simulator: serve the sign-in simulator's routes, as a developer's server started with --simulator.
    explicit TestServer(int questionCount = 25, bool simulator = true) {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/trivia-server-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        const auto assets = dir_ / "assets";
        // The folders come first because an ofstream does not create missing parent folders.
        std::filesystem::create_directories(assets / "title-data");
        std::filesystem::create_directories(assets / "questions");
        std::filesystem::create_directories(assets / "pictures");
        std::filesystem::create_directories(assets / "videos");
        Write(assets / "pictures" / "banner.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        Write(assets / "videos" / "clip.mp4", "not really a film");
        Write(assets / "title-data" / "ServerStatus.json", R"({"Items":[{"Status":"On","Message":""}]})");
        Write(
            assets / "title-data" / "Banner.json",
            R"({"Items":[{"LinkBanner":"{{BASE_URL}}/pictures/banner.png","URLBanner":"https://a.example"}]})");
        nlohmann::json questions = nlohmann::json::array();
        // Every fifth question takes the other category value: with the default 25 these are 5,
        // 10, 15, 20 and 25, which leaves 20 questions in "Geografía".
        for (int i = 1; i <= questionCount; ++i)
            questions.push_back(FixtureQuestion(i, i % 5 == 0 ? "" : "Geografía"));
        Write(assets / "questions" / "fixture.json", questions.dump());
        server::TriviaServerOptions options;
        options.dbPath = dbLocation_ = TestServerStore(dir_);
        options.dataDir = dir_.string();
        // Null unless the tests run on PostgreSQL; redisUrl then keeps its default. The Redis has
        // to be running before the server is built with its address.
        redis_ = TestServerRedis();
        if (redis_) options.redisUrl = redis_->url();
        options.assetsDir = assets.string();
        options.picturesDir = "";
        options.videosDir = (assets / "videos").string();
        options.threads = 8;
        options.quiet = true;
        options.simulator = simulator;
        server_ = std::make_unique<server::TriviaServer>(options);
        server_->StartThread();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }
    ~TestServer() {
        // The client goes first, so its connection is closed before the server ends. The folder is
        // removed once the server that uses it is gone, and the error_code overload keeps a failed
        // removal from throwing out of a destructor.
        client_.reset();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    [[nodiscard]] server::TriviaServer& server() { return *server_; }
    [[nodiscard]] server::ServerContext& context() { return server_->context(); }
    [[nodiscard]] const std::string& baseUrl() const { return server_->baseUrl(); }
    [[nodiscard]] std::filesystem::path dir() const { return dir_; }
    // The --db value the server runs on (an SQLite file in dir(), or a PostgreSQL URL).
    [[nodiscard]] const std::string& dbLocation() const { return dbLocation_; }

    // Sends the body exactly as given, so a test can post malformed JSON; Post goes through here
    // after serializing. Without a token the session header is left out entirely, not sent blank.
    HttpResult PostRaw(const std::string& path, const std::string& body, const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("X-Session-Token", token);
        return Decode(client_->Post(path.c_str(), headers, body, "application/json"));
    }
    HttpResult Post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
        return PostRaw(path, body.dump(), token);
    }
    HttpResult Get(const std::string& path) { return Decode(client_->Get(path.c_str())); }
    // Calls of the identity provider and the realtime database, with "Authorization: Bearer".
    HttpResult PostBearer(const std::string& path, const nlohmann::json& body, const std::string& idToken) {
        return Decode(client_->Post(path.c_str(), Bearer(idToken), body.dump(), "application/json"));
    }
    HttpResult GetBearer(const std::string& path, const std::string& idToken) {
        return Decode(client_->Get(path.c_str(), Bearer(idToken)));
    }

    // Signs in a new custom-id account and answers its session token.
    std::string SignIn(const std::string& customId) {
        // createAccount lets an unknown custom id succeed, so a test needs no earlier registration
        // step.
        auto r = Post("/game/SignInWithCustomId", {{"customId", customId}, {"createAccount", true}});
        return r.body.value("sessionToken", "");
    }

  private:
    static httplib::Headers Bearer(const std::string& idToken) {
        httplib::Headers headers;
        if (!idToken.empty()) headers.emplace("Authorization", "Bearer " + idToken);
        return headers;
    }
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    static HttpResult Decode(const httplib::Result& result) {
        HttpResult out;
        if (!result) return out;
        out.status = result->status;
        // The false argument turns parse exceptions off: an answer that is not JSON, such as a
        // picture, gives a discarded body while its status is still reported.
        out.body = nlohmann::json::parse(result->body, nullptr, false);
        return out;
    }

    std::filesystem::path dir_;
    std::string dbLocation_;
    // Declared before server_, so that if the constructor throws, the server is destroyed before
    // the Redis it uses.
    std::unique_ptr<RedisProcess> redis_;
    std::unique_ptr<server::TriviaServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace test
