#include "server/ServerModules.h"

#include "server/accounts/AccountsModule.h"
#include "server/admin/AdminModule.h"
#include "server/database/DatabaseModule.h"
#include "server/game/GameModule.h"
#include "server/game/economy/EconomyModule.h"
#include "server/identity/IdentityModule.h"

namespace server {

std::vector<std::unique_ptr<ServerModule>> ServerModules() {
    std::vector<std::unique_ptr<ServerModule>> modules;
    modules.push_back(std::make_unique<GameModule>());
    auto economy = std::make_unique<EconomyModule>();
    auto admin = std::make_unique<AdminModule>(*economy);
    modules.push_back(std::move(economy));
    // After the economy: the console's routes use the economy that registered first.
    modules.push_back(std::move(admin));
    // The database checks its callers' ID tokens with the identity module, so it registers after it.
    auto identity = std::make_unique<IdentityModule>();
    auto database = std::make_unique<DatabaseModule>(*identity);
    modules.push_back(std::move(identity));
    modules.push_back(std::move(database));
    modules.push_back(std::make_unique<AccountsModule>());
    return modules;
}

}  // namespace server
