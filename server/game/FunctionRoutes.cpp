#include "server/game/FunctionRoutes.h"

#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"
#include "server/store/WriteBatcher.h"

namespace server {

void RegisterFunctionRoutes(ServerContext& context, HttpServer& http) {
    http.Post("/game/CallServerFunction", [&context](JsonRequest& req) -> JsonReply {
        nlohmann::json result;
        std::string name;
        std::vector<std::function<void()>> afterCommit;
        // Calls of many players share one transaction (group commit); each keeps its own savepoint.
        context.writes().Run([&](Transaction& tx) {
            const Session session = context.sessions().Require(tx, req.Header(Sessions::kHeader));
            JsonInput in(req.body);
            name = in.String("functionName", 64, 1);
            const nlohmann::json* argument = in.OptionalObject("functionParameter");
            const nlohmann::json args = argument ? *argument : nlohmann::json::object();
            const ServerFunction* function = context.functions().Find(name);
            if (!function)
                throw ApiError::NotFound("UnknownFunction", "no server function is named \"" + name + "\"");
            if (!function->takesArgument && !args.empty()) {
                throw ApiError::BadRequest("\"" + name + "\" takes no argument");
            }
            FunctionCall call{session.playerId, session.publicId, args, tx, context, context.NowMillis()};
            // Recorded first: a handler may delete its own player (and the player's events).
            context.RecordEvent(tx, session.playerId, "server_function_called",
                                {{"functionName", name}, {"argument", args}});
            result = function->handler(call);
            afterCommit = std::move(call.afterCommit);
        });
        for (auto& done : afterCommit) done();
        return nlohmann::json{{"functionName", name}, {"functionResult", std::move(result)}};
    });
}

}  // namespace server
