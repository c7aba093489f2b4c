/*
 * Serves the winners' reports as JSON for the console and as a CSV download. Both replies forbid
 * caching, and the download is sent only after its audit row is committed.
 */
#include <sstream>

#include "server/accounts/WinnerReports.h"
#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

// The winners' personal data: behind the console's sign-in, never kept by a browser's cache, and
// every export written to the audit trail.
void RegisterAdminWinnerRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Get("/admin/api/winners", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        auto tx = context.store().Begin(TxMode::Read);
        const auto columns = WinnerReports::Columns();
        nlohmann::json reports = nlohmann::json::array();
        for (const auto& cells : WinnerReports::Reports(*tx)) {
            nlohmann::json report = nlohmann::json::object();
            // Pairs cells with column names by position and stops at the shorter list. A JSON
            // object here sorts its keys, so the reply also sends "columns" to keep the order.
            for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) report[columns[i]] = cells[i];
            reports.push_back(std::move(report));
        }
        JsonReply reply(nlohmann::json{{"columns", columns}, {"reports", reports}});
        reply.headers.emplace_back("Cache-Control", "no-store");
        return reply;
    });
    http.GetRaw(R"(/admin/api/winners\.csv)", [&context, &access](const HttpRequest& req, HttpResponse& res) {
        try {
            // A raw route gets no JsonRequest, so one is wrapped around the request with an empty
            // body for access.Read.
            const JsonRequest request{req, nlohmann::json::object()};
            const auto session = access.Read(request);
            std::ostringstream csv;
            // A write transaction although it mostly reads: the audit row goes in with it.
            auto tx = context.store().Begin(TxMode::Write);
            WinnerReports::List(*tx, csv, true);
            Operators::Audit(*tx, session.operatorId, "winners.export", "CSV", context.NowMillis());
            tx->Commit();
            res.SetHeader("Cache-Control", "no-store");
            res.SetHeader("Content-Disposition", "attachment; filename=\"ganadores.csv\"");
            // Set last, so a failed read or commit sends no reports.
            res.SetContent(csv.str(), "text/csv; charset=utf-8");
        } catch (const ApiError& e) {
            // This raw handler turns an ApiError into a reply itself.
            WriteError(res, e.status(), e.code(), e.what());
        }
    });
}

}  // namespace server
