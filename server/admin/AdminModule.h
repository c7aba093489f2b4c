#pragma once
// The operators' console at /admin/: its pages (assets/admin), sign-in, and the routes its pages
// call under /admin/api/. Off (404) until `trivia-server add-operator` made an operator. Its schema
// steps are versions 300-399.
#include <memory>

#include "server/core/ServerModule.h"

namespace server {

class AdminAccess;
class EconomyModule;

class AdminModule final : public ServerModule {
  public:
    // Seasons and prizes act through the economy's live state.
    explicit AdminModule(EconomyModule& economy) : economy_(economy) {}

    [[nodiscard]] std::string Name() const override { return "admin"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Register(ServerContext& context, HttpServer& http) override;

  private:
    EconomyModule& economy_;
    std::shared_ptr<AdminAccess> access_;  // the routes hold a reference to it
};

}  // namespace server
