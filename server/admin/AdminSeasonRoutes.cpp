/*
 * Shows the rankings of the current seasons, ends a season and grants single prizes. The page
 * first reads a season's preview, then posts that season's number back, and the end is refused if
 * the number is no longer current. Both writing routes put their change and its audit row in one
 * transaction. Work that must wait for the commit is gathered in a list while the season ends and
 * run afterwards.
 */
#include <stdexcept>

#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/PrizeGrants.h"
#include "server/game/economy/Seasons.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {
// Limits the rows of the preview only; its trophy count still covers all ranked players.
constexpr int64_t kPreviewRows = 100;

// Ranks one season (version) of a statistic, highest value first. Equal values go to the lower
// reached_seq and then to the lower player id, so the order is fixed. Positions count up from 1
// and are not shared: values 90, 90, 70 give 1, 2, 3.
nlohmann::json RankingRows(Transaction& tx, const std::string& statistic, int64_t version, int64_t limit) {
    nlohmann::json rows = nlohmann::json::array();
    int position = 0;
    for (const auto& row :
         tx.Query("SELECT p.public_id, p.display_name, v.value FROM statistic_values v "
                  "JOIN players p ON p.id = v.player_id WHERE v.statistic = ? AND v.version = ? "
                  "ORDER BY v.value DESC, v.reached_seq ASC, v.player_id ASC LIMIT ?",
                  {statistic, version, limit})) {
        rows.push_back(
            {{"position", ++position}, {"id", row.Text(0)}, {"name", row.Text(1)}, {"value", row.Int(2)}});
    }
    return rows;
}

// Lists the items of one catalog version, cut down to the two members the page receives; a version
// without items gives an empty list, not null.
nlohmann::json CatalogJson(Transaction& tx, const std::string& version) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : Catalogs::Items(tx, version))
        items.push_back({{"itemId", item.itemId}, {"displayName", item.displayName}});
    return items;
}
}  // namespace

// The handlers keep references to context, access and economy, so all three must outlive the
// routes.
void RegisterAdminSeasonRoutes(ServerContext& context, const AdminAccess& access, Economy& economy,
                               HttpServer& http) {
    http.Get("/admin/api/seasons", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        auto tx = context.store().Begin(TxMode::Read);
        nlohmann::json seasons = nlohmann::json::array();
        // The subquery counts the players of the current version alone, so "ranked" can exceed the
        // ten rows of "topTen".
        for (const auto& row :
             tx->Query("SELECT s.name, s.current_version, s.season_started_ms, "
                       "(SELECT COUNT(*) FROM statistic_values v WHERE v.statistic = s.name "
                       "AND v.version = s.current_version) FROM statistics s ORDER BY s.name")) {
            seasons.push_back({{"statistic", row.Text(0)},
                               {"season", row.Int(1)},
                               {"startedMs", row.Int(2)},
                               {"ranked", row.Int(3)},
                               {"topTen", RankingRows(*tx, row.Text(0), row.Int(1), 10)}});
        }
        return nlohmann::json{{"seasons", seasons},
                              {"catalog", CatalogJson(*tx, "")},
                              {"trophies", CatalogJson(*tx, Catalogs::kTrophyVersion)}};
    });
    // What ending the season would hand out, shown before the operator confirms.
    http.Get("/admin/api/season", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        const std::string statistic = req.Param("statistic");
        auto tx = context.store().Begin(TxMode::Read);
        auto row = tx->QueryOne("SELECT current_version FROM statistics WHERE name = ?", {statistic});
        if (!row) throw ApiError::NotFound("UnknownStatistic", "no statistic is named \"" + statistic + "\"");
        // COUNT(*) gives a row even when nobody is ranked, so the result is used without a check,
        // unlike the statistic's own row above.
        const int64_t ranked =
            tx->QueryOne("SELECT COUNT(*) FROM statistic_values WHERE statistic = ? AND version = ?",
                         {statistic, row->Int(0)})
                ->Int(0);
        const auto trophies = Catalogs::Items(*tx, Catalogs::kTrophyVersion);
        // "trophies" counts every ranked player while "ranking" stops at kPreviewRows: with 250
        // ranked, the page gets 250 and 100 rows. The item named is the first of the trophy
        // catalog, or a fixed name when that catalog is empty.
        return nlohmann::json{
            {"statistic", statistic},
            {"season", row->Int(0)},
            {"trophies", ranked},
            {"trophyItem", trophies.empty() ? "Trofeo Leaderboard" : trophies.front().itemId},
            {"ranking", RankingRows(*tx, statistic, row->Int(0), kPreviewRows)}};
    });
    http.Post("/admin/api/season/end", [&context, &access, &economy](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        JsonInput in(req.body);
        const std::string statistic = in.String("statistic", 64, 1);
        const int64_t season = in.Int("season", 0, 1'000'000'000);
        AfterCommit afterCommit;
        auto tx = context.store().Begin(TxMode::Write);
        // Read inside the write transaction that also starts the next season. If the operator
        // confirmed season 7 and the row now says 8, the request ends in a conflict and no
        // trophies are given.
        auto row = tx->QueryOne("SELECT current_version FROM statistics WHERE name = ?", {statistic});
        if (!row) throw ApiError::NotFound("UnknownStatistic", "no statistic is named \"" + statistic + "\"");
        // The operator confirmed the trophies of one season; a season ended meanwhile is not ended twice.
        if (row->Int(0) != season)
            throw ApiError::Conflict("SeasonChanged",
                                     "season " + std::to_string(season) + " has already ended");
        // Receives afterCommit to fill with work that must not run unless the season's end is
        // stored.
        const auto result = Seasons::StartNext(economy, *tx, statistic, context.NowMillis(), afterCommit);
        Operators::Audit(*tx, session.operatorId, "season.end",
                         statistic + " season " + std::to_string(result.endedVersion) + ": " +
                             std::to_string(result.trophies) + " trophies",
                         context.NowMillis());
        tx->Commit();
        // Run only once Commit has returned; a throw before that skips these calls altogether.
        for (auto& done : afterCommit) done();
        return nlohmann::json{{"endedSeason", result.endedVersion},
                              {"newSeason", result.newVersion},
                              {"trophies", result.trophies}};
    });
    http.Post("/admin/api/prize/grant", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        JsonInput in(req.body);
        const std::string player = in.String("player", 64, 1);
        const std::string item = in.String("item", 128, 1);
        CustomData data;
        if (const nlohmann::json* given = in.OptionalObject("data")) {
            // Checks every pair before the transaction opens, so one bad entry refuses the whole
            // grant. A key needs 1 to 64 bytes and a value must be a string.
            for (const auto& [key, value] : given->items()) {
                if (key.empty() || key.size() > 64 || !value.is_string() ||
                    value.get<std::string>().size() > 1000)
                    throw ApiError::BadRequest(
                        "custom data holds texts of at most 1000 characters under short keys");
                // An empty text is accepted but left out, so the prize is granted without that
                // key.
                if (!value.get<std::string>().empty()) data[key] = value.get<std::string>();
            }
        }
        auto tx = context.store().Begin(TxMode::Write);
        GrantedPrize granted;
        try {
            // Grant reports input it cannot use with std::invalid_argument, which becomes a bad
            // request carrying its message. The throw leaves before the audit row and Commit, so a
            // refused grant records nothing.
            granted = PrizeGrants::Grant(context, *tx, player, item, data);
        } catch (const std::invalid_argument& e) {
            throw ApiError::BadRequest(e.what());
        }
        // Names the item and instance that Grant returned, so the audit row can be matched to the
        // very prize handed out.
        Operators::Audit(*tx, session.operatorId, "prize.grant",
                         granted.itemId + " to " + player + " as " + granted.instanceId, context.NowMillis());
        tx->Commit();
        return nlohmann::json{{"itemId", granted.itemId}, {"instanceId", granted.instanceId}};
    });
}

}  // namespace server
