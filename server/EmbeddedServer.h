#pragma once
// The back end inside the client's process: one call starts it on a free loopback port with its
// database in the client's data folder and answers its base URL; destroying it stops it.
#include <memory>
#include <string>

namespace server {

class TriviaServer;

class EmbeddedServer {
  public:
    static constexpr const char* kDatabaseName = "trivia-server.db";

    // Starts serving at once. Throws std::runtime_error when the database cannot be opened or no
    // port can be bound.
    explicit EmbeddedServer(const std::string& dataDir);
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    [[nodiscard]] const std::string& baseUrl() const;
    void Stop();

    [[nodiscard]] TriviaServer& server() { return *server_; }

  private:
    std::unique_ptr<TriviaServer> server_;
};

}  // namespace server
