#pragma once
// "/game/..." calls about the signed-in player and the title: account information, profile, display
// name and avatar, title data, player data, server time and push registration (docs/protocol.md).
namespace server {

class HttpServer;
class ServerContext;

void RegisterPlayerRoutes(ServerContext& context, HttpServer& http);

}  // namespace server
