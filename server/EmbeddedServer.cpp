#include "server/EmbeddedServer.h"

#include <filesystem>

#include "server/TriviaServer.h"

namespace server {

EmbeddedServer::EmbeddedServer(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    TriviaServerOptions options;
    options.dbPath = (std::filesystem::path(dataDir) / kDatabaseName).string();
    options.threads = 16;  // one client, a few requests at a time
    options.quiet = true;
    options.compress = false;  // its one client is in this process
    // It listens on loopback for this client alone, whose desktop platform sign-ins need the simulator.
    options.simulator = true;
    server_ = std::make_unique<TriviaServer>(options);
    server_->StartThread();
}

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

const std::string& EmbeddedServer::baseUrl() const {
    return server_->baseUrl();
}
void EmbeddedServer::Stop() {
    server_->Stop();
}

}  // namespace server
