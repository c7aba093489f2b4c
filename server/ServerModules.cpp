#include "server/ServerModules.h"

#include "server/game/GameModule.h"

namespace server {

std::vector<std::unique_ptr<ServerModule>> ServerModules() {
    std::vector<std::unique_ptr<ServerModule>> modules;
    modules.push_back(std::make_unique<GameModule>());
    return modules;
}

}  // namespace server
