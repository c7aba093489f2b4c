#pragma once
// Gives a player an item of the default or the "TrofeoLeaderboard" catalogue: what the "grant-item"
// sub-command and the console's prize form both do.
#include <string>

#include "server/game/economy/ItemInstances.h"
#include "server/store/Store.h"

namespace server {

class ServerContext;

struct GrantedPrize {
    std::string itemId;
    std::string instanceId;
};

class PrizeGrants {
  public:
    static constexpr size_t kMaxCustomData = 50;
    // In a transaction of its own. Throws std::invalid_argument for an unknown player or item, or too
    // much custom data.
    static GrantedPrize Grant(ServerContext& context, const std::string& playerPublicId,
                              const std::string& itemId, const CustomData& data);
    // The same inside the caller's write transaction (the console records its audit row beside it).
    static GrantedPrize Grant(ServerContext& context, Transaction& tx, const std::string& playerPublicId,
                              const std::string& itemId, const CustomData& data);
};

}  // namespace server
