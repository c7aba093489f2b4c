#include "server/game/economy/PrizeGrants.h"

#include <optional>
#include <stdexcept>

#include "server/core/ServerContext.h"
#include "server/game/economy/Catalogs.h"

namespace server {

GrantedPrize PrizeGrants::Grant(ServerContext& context, const std::string& playerPublicId,
                                const std::string& itemId, const CustomData& data) {
    auto tx = context.store().Begin(TxMode::Write);
    auto granted = Grant(*tx, context.NowMillis(), playerPublicId, itemId, data);
    tx->Commit();
    return granted;
}

GrantedPrize PrizeGrants::Grant(Transaction& tx, int64_t nowMs, const std::string& playerPublicId,
                                const std::string& itemId, const CustomData& data) {
    if (data.size() > kMaxCustomData) throw std::invalid_argument("at most 50 custom-data keys");
    auto player = tx.QueryOne("SELECT id FROM players WHERE public_id = ?", {playerPublicId});
    if (!player) throw std::invalid_argument("no player has the id " + playerPublicId);
    auto item = Catalogs::Find(tx, "", itemId);
    if (!item) item = Catalogs::Find(tx, Catalogs::kTrophyVersion, itemId);
    if (!item) throw std::invalid_argument("no catalogue holds the item \"" + itemId + "\"");
    std::string instance = ItemInstances::Grant(tx, player->Int(0), item->itemId, item->displayName,
                                                data.empty() ? std::nullopt : std::optional(data), nowMs);
    return {item->itemId, std::move(instance)};
}

}  // namespace server
