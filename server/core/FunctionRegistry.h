#pragma once
// Server functions called by name through "CallServerFunction". A module registers a handler with
// whether it takes an argument object; the game service checks the session, opens one write
// transaction per call, records the call as an event in it and commits when the handler returns.
// A handler refuses input by throwing ApiError (the transaction is then rolled back).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

class ServerContext;

struct FunctionCall {
    int64_t playerId;             // the players table's row id
    const std::string& publicId;  // the player id clients see
    const nlohmann::json& args;   // always an object ({} when none was sent)
    Transaction& tx;              // the call's write transaction
    ServerContext& server;        // content, clock, other services
    int64_t nowMillis;            // the server's UTC time of this call
    // Run in order once the transaction has committed (in-memory state that must show committed
    // data only, such as the leaderboards).
    std::vector<std::function<void()>> afterCommit{};
};

// Answers the function's result; null for "no result".
using FunctionHandler = std::function<nlohmann::json(FunctionCall&)>;

struct ServerFunction {
    std::string name;
    // false: the call accepts a missing, null or empty argument object only.
    bool takesArgument = true;
    FunctionHandler handler;
};

class FunctionRegistry {
  public:
    // Registering a name twice is a programmer's mistake: it throws std::logic_error.
    void Register(ServerFunction function);
    [[nodiscard]] const ServerFunction* Find(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> Names() const;

  private:
    std::map<std::string, ServerFunction, std::less<>> functions_;
};

}  // namespace server
