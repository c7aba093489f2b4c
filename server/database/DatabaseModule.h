#pragma once
// The realtime database as a module: its table and the "/db/v1/..." routes, where a signed-in
// user reaches its own "/users/<uid>" only (docs/protocol.md, "Realtime database").
#include <memory>

#include "server/core/ServerModule.h"
#include "server/database/RealtimeDatabase.h"

namespace server {

class IdentityModule;

class DatabaseModule : public ServerModule {
  public:
    explicit DatabaseModule(IdentityModule& identity) : identity_(identity) {}
    [[nodiscard]] std::string Name() const override { return "database"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Register(ServerContext& context, HttpServer& http) override;

    [[nodiscard]] RealtimeDatabase& database() { return *database_; }

  private:
    IdentityModule& identity_;
    std::unique_ptr<RealtimeDatabase> database_;
};

}  // namespace server
