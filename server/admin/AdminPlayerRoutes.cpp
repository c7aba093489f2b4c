/*
 * Gives operators a search for players and a full view of one player. The search returns public
 * ids, and the second route takes such an id, resolves it to the internal row id and gathers the
 * player's data from the other tables with it. Both routes only read, and each does so within a
 * single read transaction.
 */
#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/PlayerEvents.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/ItemInstances.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
constexpr int kMaxFound = 50;

// LIKE's own wildcards in a name typed by the operator match only themselves.
std::string LikePattern(const std::string& text) {
    // "50%_a" becomes "%50\%\_a%", which finds the typed text anywhere in a name. The backslash is
    // escaped too because the query declares it as the ESCAPE character.
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}
}  // namespace

void RegisterAdminPlayerRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Get("/admin/api/players", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        const std::string query = req.Param("q");
        // size() counts bytes, so accented letters use up more than one of the 100.
        if (query.empty() || query.size() > 100) throw ApiError::BadRequest("\"q\" takes 1-100 characters");
        auto tx = context.store().Begin(TxMode::Read);
        nlohmann::json players = nlohmann::json::array();
        // An id must match whole, a name in part. The limit applies after sorting by name, and the
        // reply does not say when further matches were cut off.
        for (const auto& row : tx->Query("SELECT public_id, display_name, created_ms FROM players "
                                         "WHERE public_id = ? OR display_name LIKE ? ESCAPE '\\' "
                                         "ORDER BY display_name LIMIT ?",
                                         {query, LikePattern(query), int64_t{kMaxFound}})) {
            players.push_back({{"id", row.Text(0)}, {"name", row.Text(1)}, {"createdMs", row.Int(2)}});
        }
        return nlohmann::json{{"players", players}};
    });
    http.Get("/admin/api/player", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        auto tx = context.store().Begin(TxMode::Read);
        auto player =
            tx->QueryOne("SELECT id, public_id, display_name, created_ms FROM players WHERE public_id = ?",
                         {req.Param("id")});
        if (!player) throw ApiError::NotFound("UnknownPlayer", "no player has that id");
        // The tables below are keyed by this internal id; the reply carries the public one
        // instead.
        const int64_t id = player->Int(0);
        nlohmann::json balance = nlohmann::json::object();
        // Becomes an object keyed by currency code, unlike the lists that follow.
        for (const auto& row :
             tx->Query("SELECT code, amount FROM currencies WHERE player_id = ? ORDER BY code", {id}))
            balance[row.Text(0)] = row.Int(1);
        nlohmann::json statistics = nlohmann::json::array();
        // The join keeps just the running season: with current_version 4, a value stored under
        // version 3 is left out, and a statistic without a value this season does not appear.
        for (const auto& row :
             tx->Query("SELECT v.statistic, v.version, v.value FROM statistic_values v "
                       "JOIN statistics s ON s.name = v.statistic AND s.current_version = v.version "
                       "WHERE v.player_id = ? ORDER BY v.statistic",
                       {id})) {
            statistics.push_back({{"statistic", row.Text(0)}, {"season", row.Int(1)}, {"value", row.Int(2)}});
        }
        nlohmann::json games = nlohmann::json::array();
        // Newest game first; the points are the sum of the base, streak and time parts, added up
        // by the database.
        for (const auto& row :
             tx->Query("SELECT statistic, open, opened_ms, points_base + points_streak + points_time "
                       "FROM games WHERE player_id = ? ORDER BY opened_ms DESC",
                       {id})) {
            games.push_back({{"statistic", row.Text(0)},
                             {"open", row.Int(1) != 0},
                             {"openedMs", row.Int(2)},
                             {"points", row.Int(3)}});
        }
        const int64_t calls = PlayerEvents::Count(*tx, id, "server_function_called");
        nlohmann::json items = nlohmann::json::array();
        // The base URL is handed over so that an item can be written with addresses of this
        // server.
        for (const auto& item : ItemInstances::List(*tx, id)) items.push_back(item.ToJson(context.baseUrl()));
        nlohmann::json identities = nlohmann::json::array();
        // Just the kind of log-in and its creation time are selected, so no identifier of the
        // log-in itself reaches the page.
        for (const auto& row :
             tx->Query("SELECT kind, created_ms FROM identities WHERE player_id = ? ORDER BY kind", {id}))
            identities.push_back({{"kind", row.Text(0)}, {"createdMs", row.Int(1)}});
        return nlohmann::json{
            {"id", player->Text(1)},  {"name", player->Text(2)},  {"createdMs", player->Int(3)},
            {"balance", balance},     {"statistics", statistics}, {"games", games},
            {"functionCalls", calls}, {"items", items},           {"identities", identities}};
    });
}

}  // namespace server
