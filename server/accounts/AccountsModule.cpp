/*
 * Wires the account API into the server: Register builds the service, hands it to the routes, and
 * adds a hook that erases an account's data together with its player.
 */
#include "server/accounts/AccountsModule.h"

#include "server/accounts/AccountMigrations.h"
#include "server/accounts/AccountRoutes.h"
#include "server/accounts/AccountService.h"
#include "server/accounts/WinnerReports.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"

namespace server {

// Constructor and destructor are defined here because unique_ptr needs the complete
// AccountService, which the header only declares.
AccountsModule::AccountsModule() = default;
AccountsModule::~AccountsModule() = default;

std::vector<Migration> AccountsModule::Migrations() const {
    return AccountMigrations();
}

void AccountsModule::Register(ServerContext& context, HttpServer& http) {
    service_ = std::make_unique<AccountService>(context);
    RegisterAccountRoutes(*service_, http);
    // Works in the transaction it is handed.
    context.hooks().playerErasing.push_back([](Transaction& tx, int64_t, const std::string& publicPlayerId) {
        const int64_t erased = WinnerReports::ErasePlayer(tx, publicPlayerId);
        if (erased > 0)
            ServerLog::Info("accounts: " + std::to_string(erased) + " account(s) erased with their player");
    });
}

}  // namespace server
