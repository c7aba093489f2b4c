#pragma once
// The account API as a module: its schema, its routes and the operator's "winners" listing.
// It reaches the players' prizes through the core's prizesOf hook.
#include <memory>

#include "server/core/ServerModule.h"

namespace server {

class AccountService;

class AccountsModule final : public ServerModule {
  public:
    AccountsModule();
    ~AccountsModule() override;

    [[nodiscard]] std::string Name() const override { return "accounts"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Register(ServerContext& context, HttpServer& http) override;

    // Null before Register.
    [[nodiscard]] AccountService* service() { return service_.get(); }

  private:
    std::unique_ptr<AccountService> service_;
};

}  // namespace server
