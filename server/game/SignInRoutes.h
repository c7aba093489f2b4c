#pragma once
// "/game/SignIn..." and "/game/Link...": the sign-ins that open a session and the links that attach
// an identity to the signed-in account (docs/protocol.md).
namespace server {

class HttpServer;
class ServerContext;

void RegisterSignInRoutes(ServerContext& context, HttpServer& http);

}  // namespace server
