#pragma once
// The economy's read routes: "/game/FetchInventory", "/game/FetchCatalog", "/game/FetchLeaderboard",
// "/game/FetchLeaderboardAroundPlayer" and "/game/FetchPlayerStatistics" (docs/protocol.md).
namespace server {

class Economy;
class HttpServer;

void RegisterEconomyRoutes(Economy& economy, HttpServer& http);

}  // namespace server
