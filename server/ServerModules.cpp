#include "server/ServerModules.h"

#include "server/accounts/AccountsModule.h"
#include "server/game/GameModule.h"
#include "server/game/economy/EconomyModule.h"

namespace server {

std::vector<std::unique_ptr<ServerModule>> ServerModules() {
    std::vector<std::unique_ptr<ServerModule>> modules;
    modules.push_back(std::make_unique<GameModule>());
    modules.push_back(std::make_unique<EconomyModule>());
    modules.push_back(std::make_unique<AccountsModule>());
    return modules;
}

}  // namespace server
