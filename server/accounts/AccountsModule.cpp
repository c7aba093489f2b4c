#include "server/accounts/AccountsModule.h"

#include "server/accounts/AccountMigrations.h"
#include "server/accounts/AccountRoutes.h"
#include "server/accounts/AccountService.h"

namespace server {

AccountsModule::AccountsModule() = default;
AccountsModule::~AccountsModule() = default;

std::vector<Migration> AccountsModule::Migrations() const {
    return AccountMigrations();
}

void AccountsModule::Register(ServerContext& context, HttpServer& http) {
    service_ = std::make_unique<AccountService>(context);
    RegisterAccountRoutes(*service_, http);
}

}  // namespace server
