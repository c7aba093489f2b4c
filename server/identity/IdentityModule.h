#pragma once
// The identity provider as a module of the server: its tables, the "/identity/v1/..." routes and the
// password-reset page (docs/protocol.md, "Identity provider").
#include <memory>

#include "server/core/ServerModule.h"
#include "server/identity/IdentityService.h"

namespace server {

class IdentityModule : public ServerModule {
  public:
    [[nodiscard]] std::string Name() const override { return "identity"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Register(ServerContext& context, HttpServer& http) override;

    // Set by Register; modules registered later (the realtime database) check tokens through it.
    [[nodiscard]] IdentityService& service() { return *service_; }

  private:
    std::unique_ptr<IdentityService> service_;
};

}  // namespace server
