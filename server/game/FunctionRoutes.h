#pragma once
// "/game/CallServerFunction": runs a function of the registry by name in one write transaction,
// with the call recorded as an event in it (docs/protocol.md).
namespace server {

class HttpServer;
class ServerContext;

void RegisterFunctionRoutes(ServerContext& context, HttpServer& http);

}  // namespace server
