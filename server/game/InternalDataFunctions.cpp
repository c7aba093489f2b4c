#include "server/game/InternalDataFunctions.h"

#include <regex>

#include "server/core/FunctionRegistry.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

constexpr size_t kMaxValueLength = 1000;

// The keys a client may write, by shape: a challenge's numeric id, the id + "CD" (its cooldown), the
// id + "CDButton", and "Terms". Everything else ("CanReset", what the economy keeps) is the server's.
bool ClientMayWrite(const std::string& key) {
    static const std::regex kChallengeKey("[0-9]{1,9}(CD|CDButton)?");
    return key == "Terms" || std::regex_match(key, kChallengeKey);
}

nlohmann::json GetUserInternalData(FunctionCall& call) {
    nlohmann::json data = nlohmann::json::object();
    for (const auto& row : call.tx.Query(
             "SELECT key, value, updated_ms FROM internal_data WHERE player_id = ?", {call.playerId})) {
        data[row.Text(0)] = {{"Value", row.Text(1)}, {"LastUpdated", row.Int(2)}};
    }
    return data;
}

nlohmann::json UpdateInternalData(FunctionCall& call) {
    JsonInput in(call.args, "functionParameter");
    const std::string key = in.String("idKey", 64, 1);
    if (!ClientMayWrite(key))
        throw ApiError::BadRequest("internal-data key \"" + key + "\" is not writable by the client");
    const auto it = call.args.find("idValue");
    std::string value;
    if (it == call.args.end() || it->is_null()) {
        throw ApiError::BadRequest("missing member \"idValue\"");
    } else if (it->is_number()) {
        // The terms acceptance sends the integer 1; readers compare the text "1".
        value = it->dump();
    } else {
        value = in.String("idValue", kMaxValueLength);
    }
    call.tx.Execute(
        "INSERT INTO internal_data (player_id, key, value, updated_ms) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
        {call.playerId, key, value, call.nowMillis});
    for (auto& hook : call.server.hooks().internalDataWritten)
        hook(call.tx, call.playerId, key, value, call.nowMillis);
    return nullptr;
}

}  // namespace

void RegisterInternalDataFunctions(FunctionRegistry& functions) {
    functions.Register({"GetUserInternalData", false, GetUserInternalData});
    functions.Register({"UpdateInternalData", true, UpdateInternalData});
}

}  // namespace server
