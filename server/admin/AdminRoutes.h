/*
 * Declares, for each area of the console, the function that registers its handlers on the given
 * HTTP server. Arguments are passed by reference, so forward declarations are enough and including
 * this header pulls in none of those classes. Only the season routes also take the economy.
 */
#pragma once
// The console's routes by area; each writes an audit row for every change it makes.
namespace server {

class AdminAccess;
class Economy;
class HttpServer;
class ServerContext;

void RegisterAdminSessionRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminQuestionRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminPlayerRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminFigureRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminContentRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminWinnerRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http);
void RegisterAdminSeasonRoutes(ServerContext& context, const AdminAccess& access, Economy& economy,
                               HttpServer& http);

}  // namespace server
