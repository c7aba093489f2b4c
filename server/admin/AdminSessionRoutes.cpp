/*
 * Opens, reports and closes an operator's session and lists the audit trail. Sign-in hands out two
 * things: a token, kept in a cookie, and a CSRF value in the body, which the session route gives
 * again after a page reload. Sign-out ends the session under the cookie's token and clears the
 * cookie.
 */
#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

void RegisterAdminSessionRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Post("/admin/api/signin", [&context, &access](JsonRequest& req) -> JsonReply {
        // There is no session yet to check, so this route asks only that the console be on, where
        // the others call Read or Change.
        access.RequireOn();
        JsonInput in(req.body);
        const std::string name = in.String("name", 64, 1);
        const std::string password = in.String("password", 1024, 1);
        const std::string address = req.ClientAddress();
        // Asked before the password is checked, so a throttled attempt costs no hash.
        if (auto wait = access.throttle().RetryAfter(name, address))
            throw ApiError::TooManyRequests("too many failed sign-ins: try again later", *wait);
        auto signIn = Operators::SignIn(context.store(), name, password, context.NowMillis());
        // A wrong name and a wrong password get the same answer, which does not tell whether the
        // name exists.
        if (!signIn) {
            access.throttle().Failed(name, address);
            throw ApiError::Unauthorized("wrong name or password");
        }
        access.throttle().Succeeded(name);
        JsonReply reply(nlohmann::json{{"operator", name}, {"csrf", signIn->csrf}});
        reply.headers.emplace_back("Set-Cookie",
                                   AdminAccess::SessionCookie(signIn->token, AdminAccess::OverTls(req)));
        return reply;
    });
    http.Post("/admin/api/signout", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        auto tx = context.store().Begin(TxMode::Write);
        // The session row and its audit row change in one transaction; the cookie is cleared only
        // in the reply built after Commit.
        Operators::SignOut(*tx, AdminAccess::CookieToken(req.Header("Cookie")));
        Operators::Audit(*tx, session.operatorId, "signout", "", context.NowMillis());
        tx->Commit();
        JsonReply reply(nlohmann::json{{"signedOut", true}});
        reply.headers.emplace_back("Set-Cookie", AdminAccess::ClearedCookie(AdminAccess::OverTls(req)));
        return reply;
    });
    // The page asks on load whether its cookie still opens a session, and learns its CSRF token.
    http.Get("/admin/api/session", [&access](JsonRequest& req) -> JsonReply {
        const auto session = access.Read(req);
        return nlohmann::json{{"operator", session.name}, {"csrf", session.csrf}};
    });
    http.Get("/admin/api/audit", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        auto tx = context.store().Begin(TxMode::Read);
        nlohmann::json rows = nlohmann::json::array();
        // Newest first and at most 200 rows; the inner join leaves out entries whose operator has
        // no row.
        for (const auto& row :
             tx->Query("SELECT o.name, a.action, a.detail, a.created_ms FROM operator_audit a "
                       "JOIN operators o ON o.id = a.operator_id ORDER BY a.id DESC LIMIT 200")) {
            rows.push_back({{"operator", row.Text(0)},
                            {"action", row.Text(1)},
                            {"detail", row.Text(2)},
                            {"atMs", row.Int(3)}});
        }
        return nlohmann::json{{"entries", rows}};
    });
    // It hashes a password: off the loops, so that a burst of sign-ins does not hold up other requests.
    http.SetCost("/admin/api/signin", RouteCost::Slow);
}

}  // namespace server
