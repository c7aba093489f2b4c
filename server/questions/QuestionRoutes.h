#pragma once
// GET "/public/questions?limit=&page=": one page of the question bank (docs/protocol.md).
namespace server {

class HttpServer;
class ServerContext;

void RegisterQuestionRoutes(ServerContext& context, HttpServer& http);

}  // namespace server
