/*
 * Connects the account URLs to AccountService, with handlers that just pick out the body, client
 * address, header or form field it needs; they hold the service by reference, so it must outlive
 * their use.
 */
#include "server/accounts/AccountRoutes.h"

#include "server/accounts/AccountService.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

void RegisterAccountRoutes(AccountService& accounts, HttpServer& http) {
    http.Post("/public/register",
              [&accounts](JsonRequest& req) -> JsonReply { return accounts.Register(req.body); });
    http.Post("/public/login", [&accounts](JsonRequest& req) -> JsonReply {
        // The address lets the service count failed log-ins by client as well as by e-mail.
        return accounts.Login(req.body, req.ClientAddress());
    });
    http.Post("/public/refresh-token",
              [&accounts](JsonRequest& req) -> JsonReply { return accounts.Refresh(req.body); });
    http.Post("/public/winner", [&accounts](JsonRequest& req) -> JsonReply {
        return accounts.Winner(req.body, req.Header("Authorization"));
    });
    http.PostForm("/forms/formResponse", [&accounts](JsonRequest& req) -> JsonReply {
        const auto names = req.ParamNames();
        // Searching backwards from position 0 can match only at the front, so this is a prefix
        // test: entry.12 passes, my.entry.12 is refused.
        if (names.size() != 1 || names[0].rfind("entry.", 0) != 0 || names[0].size() > 64)
            throw ApiError(422, "InvalidField", "the form takes exactly one field named entry.N");
        accounts.FormEntry("forms", names[0], req.Param(names[0]));
        return nlohmann::json{{"message", "received"}};
    });
    // They hash a password: off the loops, so that a burst of them does not hold up other requests.
    for (const char* path : {"/public/register", "/public/login"}) http.SetCost(path, RouteCost::Slow);
}

}  // namespace server
