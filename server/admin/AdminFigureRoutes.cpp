/*
 * Answers the console's figures: players seen today, all players, finished games per hour and this
 * server's own answers per hour. The times are all derived from one reading of the clock, so the
 * day and the hour slots of a reply agree with each other.
 */
#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/ServerContext.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
constexpr int64_t kHourMs = 3600 * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;
constexpr int64_t kHours = 24;
// A finished game is its score's submission; the event body holds the function's name.
constexpr const char* kGameEvent = "%\"functionName\":\"NewScoreSystem\"%";
}  // namespace

void RegisterAdminFigureRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Get("/admin/api/figures", [&context, &access, &http](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        const int64_t now = context.NowMillis();
        // Unix time has days of exactly 86,400,000 ms, so the remainder is the time since
        // midnight.
        const int64_t today = now - now % kDayMs;  // UTC midnight
        // At 10:25 this is 11:00 of the day before: slot 0 starts there and slot 23 is the
        // current, unfinished hour.
        const int64_t firstHour = now - now % kHourMs - (kHours - 1) * kHourMs;
        auto tx = context.store().Begin(TxMode::Read);
        // COUNT without GROUP BY gives one row even for an empty table, so the result is used
        // without a test.
        const int64_t playersToday =
            tx->QueryOne("SELECT COUNT(DISTINCT player_id) FROM events WHERE created_ms >= ?", {today})
                ->Int(0);
        nlohmann::json games = nlohmann::json::array();
        // Hours without games produce no row in the grouped query, so their zeros are set here.
        for (int64_t i = 0; i < kHours; ++i) games.push_back(0);
        // Integer division gives the slot: an event 5,400,000 ms after firstHour falls into slot
        // 1.
        for (const auto& row :
             tx->Query("SELECT (created_ms - ?) / ?, COUNT(*) FROM events "
                       "WHERE name = 'server_function_called' AND created_ms >= ? AND body LIKE ? "
                       "GROUP BY 1",
                       {firstHour, kHourMs, firstHour, std::string(kGameEvent)})) {
            const int64_t hour = row.Int(0);
            // An event stamped beyond the current hour would give slot 24, and writing it would
            // lengthen the array.
            if (hour >= 0 && hour < kHours) games[static_cast<size_t>(hour)] = row.Int(1);
        }
        const int64_t players = tx->QueryOne("SELECT COUNT(*) FROM players")->Int(0);
        // This server's answers: each server behind a balancer counts its own.
        nlohmann::json answers = nlohmann::json::array();
        for (const auto& hour : http.answers().LastHours(now)) {
            answers.push_back({{"answers", hour.answers},
                               {"clientErrors", hour.clientErrors},
                               {"serverErrors", hour.serverErrors}});
        }
        // firstHourMs lets the page label the slots: gamesByHour[i] starts i hours after it.
        return nlohmann::json{{"nowMs", now},         {"playersToday", playersToday},
                              {"players", players},   {"firstHourMs", firstHour},
                              {"gamesByHour", games}, {"answersByHour", answers}};
    });
}

}  // namespace server
