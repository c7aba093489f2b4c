/*
 * Ties the economy into the server: it hands over the schema steps, seeds the catalogue from the
 * assets, and on registration builds the one Economy object that hooks, routes and functions
 * share. The ranking index is filled from the store before anything that uses it is attached. The
 * hooks keep plain references to that object, so they must not be called once the module is gone.
 */
#include "server/game/economy/EconomyModule.h"

#include <filesystem>

#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/EconomyFunctions.h"
#include "server/game/economy/EconomyMigrations.h"
#include "server/game/economy/EconomyRoutes.h"
#include "server/game/economy/ItemInstances.h"
#include "server/game/economy/Seasons.h"

namespace server {

namespace {
// The item id that marks a prize; every other item is a notice.
constexpr const char* kPrizeItemId = "Premio Trivolta";
}  // namespace

// Constructor and destructor are defined here because the unique_ptr members point to types the
// header only declares, and destroying them needs the full types.
EconomyModule::EconomyModule() = default;
// The season thread stops before the economy it reads goes.
EconomyModule::~EconomyModule() {
    seasons_.reset();
}

std::vector<Migration> EconomyModule::Migrations() const {
    return EconomyMigrations();
}

void EconomyModule::Seed(ServerContext& context) {
    // Without an assets directory there is no catalogue to read, and the tables stay as they are.
    if (context.assetsDir().empty()) return;
    // The whole seed is one write transaction, and its summary is logged only after the commit has
    // succeeded.
    auto tx = context.store().Begin(TxMode::Write);
    const std::string added =
        Catalogs::Seed(*tx, (std::filesystem::path(context.assetsDir()) / "catalog").string());
    tx->Commit();
    ServerLog::Info(added);
}

void EconomyModule::Register(ServerContext& context, HttpServer& http) {
    economy_ = std::make_unique<Economy>(context);
    // Needs the statistics tables to exist, so the schema steps must have run by now.
    economy_->index().Load(context.store());
    Economy& economy = *economy_;
    // Runs in the transaction that creates the player, so account and player are committed
    // together or not at all.
    context.hooks().playerCreated.push_back([&economy](Transaction& tx, int64_t playerId, int64_t nowMs) {
        economy.OpenAccount(tx, playerId, nowMs);
    });
    context.hooks().internalDataWritten.push_back(
        [&economy](Transaction& tx, int64_t playerId, const std::string& key, const std::string& value,
                   int64_t nowMs) { economy.OnInternalDataWritten(tx, playerId, key, value, nowMs); });
    context.hooks().profileChanged.push_back(
        [&economy](int64_t playerId) { economy.ProfileChanged(playerId); });
    context.hooks().prizesOf = [](Transaction& tx, const std::string& publicPlayerId) {
        std::vector<OwnedPrize> prizes;
        // The hook is given the public id while items are stored under the internal one. An
        // unknown player gives an empty list, not an error.
        auto player = tx.QueryOne("SELECT id FROM players WHERE public_id = ?", {publicPlayerId});
        if (!player) return prizes;
        for (const auto& item : ItemInstances::List(tx, player->Int(0))) {
            if (item.itemId != kPrizeItemId) continue;
            const CustomData data = item.customData.value_or(CustomData{});
            const auto name = data.find("NombreDesafio");
            const auto claimed = data.find("AlreadyClaimed");
            // Only the exact text "True" counts as claimed; a missing member or "true" leaves the
            // prize unclaimed.
            prizes.push_back({item.instanceId, name == data.end() ? std::string() : name->second,
                              claimed != data.end() && claimed->second == "True"});
        }
        return prizes;
    };
    RegisterEconomyRoutes(economy, http);
    RegisterEconomyFunctions(economy, context.functions());
    // Made last, when the index is loaded and the hooks are in place.
    seasons_ = std::make_unique<SeasonRunner>(economy);
}

}  // namespace server
