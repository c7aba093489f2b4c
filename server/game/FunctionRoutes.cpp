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
        // Calls of many players share one transaction (group commit), run one after another: what needs
        // no data of the store is done here first, beside other calls.
        const std::string token = req.Header(Sessions::kHeader);
        const std::string digest = Sessions::Digest(token);
        std::string name;
        nlohmann::json args;
        const ServerFunction* function = nullptr;
        std::string event;
        // A refused call still answers 401 first when its session is unknown: the refusal waits for
        // the session check.
        std::exception_ptr refused;
        try {
            JsonInput in(req.body);
            name = in.String("functionName", 64, 1);
            const nlohmann::json* argument = in.OptionalObject("functionParameter");
            args = argument ? *argument : nlohmann::json::object();
            function = context.functions().Find(name);
            if (!function)
                throw ApiError::NotFound("UnknownFunction", "no server function is named \"" + name + "\"");
            if (!function->takesArgument && !args.empty()) {
                throw ApiError::BadRequest("\"" + name + "\" takes no argument");
            }
            event = ServerContext::EventText({{"functionName", name}, {"argument", args}});
        } catch (const ApiError&) {
            refused = std::current_exception();
        }

        nlohmann::json result;
        std::vector<std::function<void()>> afterCommit;
        context.writes().Run([&](Transaction& tx) {
            const Session session = context.sessions().RequireForWrite(tx, token, digest);
            if (refused) std::rethrow_exception(refused);
            FunctionCall call{session.playerId, session.publicId, args, tx, context, context.NowMillis()};
            // Recorded first: a handler may delete its own player (and the player's events). A copy: the
            // batch may run this call again.
            context.RecordEventText(tx, session.playerId, "server_function_called", event);
            result = function->handler(call);
            afterCommit = std::move(call.afterCommit);
        });
        for (auto& done : afterCommit) done();
        return nlohmann::json{{"functionName", name}, {"functionResult", std::move(result)}};
    });
}

}  // namespace server
