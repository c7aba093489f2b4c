#include "server/game/economy/PrizeGrants.h"

#include <optional>
#include <stdexcept>

#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/Catalogs.h"

namespace server {

namespace {

// A picture of this server named by its full address would break once the server moves (the embedded
// one takes a new port on every start), so its own address is kept as the placeholder.
CustomData WithPortableAddresses(CustomData data, const std::string& baseUrl) {
    if (baseUrl.empty()) return data;
    for (auto& [key, value] : data) {
        if (value.rfind(baseUrl + "/", 0) == 0)
            value = Content::kBaseUrlPlaceholder + value.substr(baseUrl.size());
    }
    return data;
}

}  // namespace

GrantedPrize PrizeGrants::Grant(ServerContext& context, const std::string& playerPublicId,
                                const std::string& itemId, const CustomData& data) {
    auto tx = context.store().Begin(TxMode::Write);
    auto granted = Grant(context, *tx, playerPublicId, itemId, data);
    tx->Commit();
    return granted;
}

GrantedPrize PrizeGrants::Grant(ServerContext& context, Transaction& tx, const std::string& playerPublicId,
                                const std::string& itemId, const CustomData& data) {
    if (data.size() > kMaxCustomData) throw std::invalid_argument("at most 50 custom-data keys");
    auto player = tx.QueryOne("SELECT id FROM players WHERE public_id = ?", {playerPublicId});
    if (!player) throw std::invalid_argument("no player has the id " + playerPublicId);
    auto item = Catalogs::Find(tx, "", itemId);
    if (!item) item = Catalogs::Find(tx, Catalogs::kTrophyVersion, itemId);
    if (!item) throw std::invalid_argument("no catalogue holds the item \"" + itemId + "\"");
    std::string instance = ItemInstances::Grant(
        tx, player->Int(0), item->itemId, item->displayName,
        data.empty() ? std::nullopt : std::optional(WithPortableAddresses(data, context.baseUrl())),
        context.NowMillis());
    return {item->itemId, std::move(instance)};
}

}  // namespace server
