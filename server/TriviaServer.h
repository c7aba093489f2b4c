#pragma once
// The whole back end in one object: opens the store (migrating it), seeds missing content from the
// assets, binds the port and serves every module's routes until Stop. Used by the trivia-server
// executable, by EmbeddedServer inside the client, and by the integration tests.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "server/core/ServerModule.h"

namespace server {

class HttpServer;
class ServerContext;
class RedisClient;
class Store;

struct TriviaServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                                    // 0: a free port
    std::string dbPath = "trivia-server.db";         // or a postgresql:// URL
    std::string redisUrl;                            // redis://HOST:PORT or unix:///PATH; empty: none
    std::string assetsDir = DefaultAssetsDir();      // empty: seed nothing
    std::string picturesDir = DefaultPicturesDir();  // rendered PNGs; empty: serve none
    std::string videosDir = DefaultVideosDir();      // rendered videos; empty: serve none
    int threads = 64;
    // Where the server keeps its files beside the database (the mail outbox); empty: the database
    // file's folder, or the working folder for a PostgreSQL server, which has no file.
    std::string dataDir;
    // The "/simulator/" routes mint platform credentials for anyone who asks: only for a server
    // that a single developer's client reaches (the embedded one, or one started with --simulator).
    bool simulator = false;
    // Mail through this SMTP relay (smtp:// or smtps://); empty: .eml files in <dataDir>/outbox.
    std::string smtpUrl;
    std::string smtpPassword;  // the relay's password when the URL has none ($TRIVIA_SMTP_PASSWORD)
    std::string mailFrom = "no-reply@trivia.invalid";
    bool quiet = false;    // no Info lines
    bool compress = true;  // see HttpServerOptions::compress

    [[nodiscard]] static std::string DefaultAssetsDir();
    [[nodiscard]] static std::string DefaultPicturesDir();
    [[nodiscard]] static std::string DefaultVideosDir();
};

class TriviaServer {
  public:
    // Opens, migrates, seeds and binds; throws std::runtime_error (StoreError included) on failure.
    explicit TriviaServer(TriviaServerOptions options);
    ~TriviaServer();
    TriviaServer(const TriviaServer&) = delete;
    TriviaServer& operator=(const TriviaServer&) = delete;

    // "http://HOST:PORT", known from construction on.
    [[nodiscard]] const std::string& baseUrl() const;
    [[nodiscard]] int port() const;

    // Serves on a thread of its own.
    void StartThread();
    // Serves on the calling thread until Stop (from another thread or a signal watcher).
    void Run();
    // Stops serving; open requests finish first. Idempotent.
    void Stop();

    [[nodiscard]] ServerContext& context();

    // Opens the store and applies every module's migrations: for the content sub-commands.
    [[nodiscard]] static std::unique_ptr<Store> OpenStore(const std::string& dbPath);

  private:
    TriviaServerOptions options_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<RedisClient> redis_;
    std::unique_ptr<ServerContext> context_;
    std::vector<std::unique_ptr<ServerModule>> modules_;
    std::unique_ptr<HttpServer> http_;
    std::atomic<bool> stopped_{false};
};

}  // namespace server
