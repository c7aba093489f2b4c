/*
 * Answers the economy's read requests, with a session required on each route. Inventory, catalogue
 * and player statistics come straight from the store, and the session is checked in the same read
 * transaction as the data. Leaderboards take a different path: the in-memory index picks the
 * ranked entries, the row cache turns them into JSON text, and the reply is put together around
 * that text without parsing it again.
 */
#include "server/game/economy/EconomyRoutes.h"

#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/ItemInstances.h"
#include "server/game/economy/Wallet.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

constexpr size_t kMaxName = 100;
constexpr int64_t kMaxPage = 100;

// {"Leaderboard": entries, "Version": version}, written as text around the entries' text.
JsonReply BoardReply(std::string entries, int version) {
    // The entries must already be valid JSON, as they are copied in unescaped. The 24 spare bytes
    // cover the rest: 11 for the version's member name and punctuation, up to 11 for an int and 1
    // for the closing brace, 23 in all.
    static constexpr std::string_view kHead = "{\"Leaderboard\":";
    std::string text;
    text.reserve(kHead.size() + entries.size() + 24);
    text += kHead;
    text += entries;
    text += ",\"Version\":";
    text += std::to_string(version);
    text += '}';
    return JsonReply::Written(std::move(text));
}

struct BoardQuery {
    std::string statistic;
    int version = 0;
    size_t count = 0;
};

// Shared by both leaderboard routes. An explicit version is used as given, 0 included; without one
// the statistic's current version is taken from the index, or 0 when the index doesn't know the
// statistic. The INT32_MAX limit keeps the cast to int from losing digits.
BoardQuery ReadBoardQuery(Economy& economy, const JsonInput& in) {
    BoardQuery query;
    query.statistic = in.String("statisticName", kMaxName, 1);
    query.count = static_cast<size_t>(in.Int("maxResultsCount", 1, kMaxPage));
    auto version = in.OptionalInt("version", 0, INT32_MAX);
    query.version =
        static_cast<int>(version ? *version : economy.index().CurrentVersion(query.statistic).value_or(0));
    return query;
}

}  // namespace

// The handlers hold references to the economy and its context, so both must outlive the server's
// use of these routes.
void RegisterEconomyRoutes(Economy& economy, HttpServer& http) {
    auto& ctx = economy.context();
    http.Post("/game/FetchInventory", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Read);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        nlohmann::json items = nlohmann::json::array();
        // Items and balances are read in one transaction, so the reply describes a single state of
        // the account.
        for (const auto& item : ItemInstances::List(*tx, session.playerId))
            items.push_back(item.ToJson(ctx.baseUrl()));
        return nlohmann::json{{"Inventory", std::move(items)},
                              {"VirtualCurrency", Wallet::Balances(*tx, session.playerId)}};
    });
    http.Post("/game/FetchCatalog", [&ctx](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const std::string version = in.OptionalString("catalogVersion", kMaxName).value_or("");
        auto tx = ctx.store().Begin(TxMode::Read);
        (void)ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : Catalogs::Items(*tx, version)) items.push_back(item.ToJson());
        return nlohmann::json{{"Catalog", std::move(items)}};
    });
    http.Post("/game/FetchLeaderboard", [&ctx, &economy](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const BoardQuery query = ReadBoardQuery(economy, in);
        const auto start = static_cast<size_t>(in.Int("startPosition", 0, INT32_MAX));
        (void)ctx.sessions().Require(req);
        // Positions count from 0: a start of 10 and a count of 5 give positions 10 to 14, fewer
        // when the board ends sooner. An unknown board gives an empty list.
        auto page = economy.index().Page(query.statistic, query.version, start, query.count);
        return BoardReply(economy.rows().Entries(ctx.store(), page), query.version);
    });
    http.Post("/game/FetchLeaderboardAroundPlayer", [&ctx, &economy](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const BoardQuery query = ReadBoardQuery(economy, in);
        const int64_t playerId = ctx.sessions().Require(req).playerId;
        // The page begins at the player's own position and runs downwards: at position 7 with a
        // count of 3 it holds 7, 8 and 9. A player with no value on the board gets an empty list.
        auto page = economy.index().AroundPlayer(query.statistic, query.version, playerId, query.count);
        return BoardReply(economy.rows().Entries(ctx.store(), page), query.version);
    });
    http.Post("/game/FetchPlayerStatistics", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Read);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        return nlohmann::json{{"Statistics", Statistics::OfPlayer(*tx, session.playerId)}};
    });
}

}  // namespace server
