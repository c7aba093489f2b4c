#pragma once
// The core of the back end as one module: the core schema, content seeding, the game service's
// sign-ins, links and player calls, the server-function route with the internal-data functions,
// the question service, the sign-in simulator and the pictures.
#include "server/core/ServerModule.h"

namespace server {

class GameModule final : public ServerModule {
  public:
    [[nodiscard]] std::string Name() const override { return "game"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Seed(ServerContext& context) override;
    void Register(ServerContext& context, HttpServer& http) override;
};

}  // namespace server
