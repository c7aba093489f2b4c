/*
 * Assembles the back end from the module list and runs its HTTP server. Construction goes in
 * stages that depend on one another: open and migrate the store, create the context over it, seed,
 * bind the port, then register the routes. Serving begins with StartThread or Run and ends with
 * Stop, which the destructor also calls.
 */
#include "server/TriviaServer.h"

#include <filesystem>

#include "server/ServerModules.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/http/HttpServer.h"
#include "server/store/OpenStore.h"
#include "server/store/RedisClient.h"

namespace server {

namespace {
// Joins the modules' steps in list order, without sorting them by version.
std::vector<Migration> AllMigrations(const std::vector<std::unique_ptr<ServerModule>>& modules) {
    std::vector<Migration> all;
    for (const auto& module : modules) {
        for (auto& m : module->Migrations()) all.push_back(std::move(m));
    }
    return all;
}
}  // namespace

// A variable that is set wins even when it is empty; an unset one falls back to the folder
// compiled in.
std::string TriviaServerOptions::DefaultAssetsDir() {
    if (const char* env = std::getenv("TRIVIA_ASSETS")) return env;
    return TRIVIA_ASSETS_DIR;
}

std::string TriviaServerOptions::DefaultPicturesDir() {
    if (const char* env = std::getenv("TRIVIA_PICTURES")) return env;
    // The build's `pictures` target renders every SVG there.
    return TRIVIA_PICTURES_DIR;
}

std::string TriviaServerOptions::DefaultVideosDir() {
    if (const char* env = std::getenv("TRIVIA_VIDEOS")) return env;
    // The build's `videos` target renders the sponsors' clips there.
    return TRIVIA_VIDEOS_DIR;
}

std::unique_ptr<Store> TriviaServer::OpenStore(const std::string& dbPath) {
    // The qualifier picks the free function; the bare name would find this member and recurse.
    auto store = server::OpenStore(dbPath);
    store->Migrate(AllMigrations(ServerModules()));
    return store;
}

// Members are destroyed in reverse order of declaration: the HTTP server, modules, context, Redis
// client, then store. Keep that order, since the later ones are built on the earlier.
TriviaServer::TriviaServer(TriviaServerOptions options) : options_(std::move(options)) {
    ServerLog::SetQuiet(options_.quiet);
    modules_ = ServerModules();
    store_ = server::OpenStore(options_.dbPath);
    store_->Migrate(AllMigrations(modules_));
    if (!options_.redisUrl.empty()) {
        redis_ = std::make_unique<RedisClient>(RedisAddress::Parse(options_.redisUrl), options_.threads);
    }
    context_ = std::make_unique<ServerContext>(*store_, options_.assetsDir, redis_.get());
    context_->SetPicturesDir(options_.picturesDir);
    context_->SetVideosDir(options_.videosDir);
    context_->SetSimulatorEnabled(options_.simulator);
    context_->SetSmtpUrl(options_.smtpUrl);
    context_->SetSmtpPassword(options_.smtpPassword);
    context_->SetMailFrom(options_.mailFrom);
    std::filesystem::path dataDir = options_.dataDir;
    // The path is made absolute first because a bare name such as trivia-server.db has an empty
    // parent; this way it yields the working folder.
    if (dataDir.empty())
        dataDir = options_.dbPath.find("://") == std::string::npos
                      ? std::filesystem::absolute(options_.dbPath).parent_path()
                      : std::filesystem::current_path();
    context_->SetDataDir(dataDir.string());
    // Seeding needs the migrated tables and runs before the base URL is known.
    for (auto& module : modules_) module->Seed(*context_);

    HttpServerOptions http;
    http.host = options_.host;
    http.port = options_.port;
    http.threads = options_.threads;
    http.compress = options_.compress;
    http.onFailure = [](std::string_view message) { ServerLog::Error(message); };
    http_ = std::make_unique<HttpServer>(http);
    // With port 0 the real number exists only after binding, so the URL is built from this result.
    const int port = http_->Bind();
    const std::string host = options_.host == "0.0.0.0" ? "127.0.0.1" : options_.host;
    context_->SetBaseUrl("http://" + host + ":" + std::to_string(port));
    for (auto& module : modules_) module->Register(*context_, *http_);
}

TriviaServer::~TriviaServer() {
    Stop();
}

const std::string& TriviaServer::baseUrl() const {
    return context_->baseUrl();
}
int TriviaServer::port() const {
    return http_->port();
}
void TriviaServer::StartThread() {
    http_->StartThread();
}
void TriviaServer::Run() {
    http_->Run();
}
void TriviaServer::Stop() {
    // The exchange lets one caller through; a later or concurrent one returns at once, without
    // waiting for the first to finish.
    if (!http_ || stopped_.exchange(true)) return;
    http_->Stop();
    ServerLog::Info("stopped; " + std::to_string(http_->bytesWritten()) + " bytes written to clients");
}
ServerContext& TriviaServer::context() {
    return *context_;
}

}  // namespace server
