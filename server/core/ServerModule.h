#pragma once
// A part of the back end that adds schema steps, first-start content, routes and server functions.
// The core's own parts are modules too; a new part (the economy) is one more module in
// ServerModules.cpp. Order: every module's Migrations run (merged, by version), then every Seed,
// then every Register, before the first request is served.
#include <string>
#include <vector>

#include "server/store/Migration.h"

namespace server {

class HttpServer;
class ServerContext;

class ServerModule {
  public:
    virtual ~ServerModule() = default;
    [[nodiscard]] virtual std::string Name() const = 0;
    // Schema steps, with versions from the module's own block (see Migration.h).
    [[nodiscard]] virtual std::vector<Migration> Migrations() const { return {}; }
    // Fills content that a fresh database lacks (from context.assetsDir()); runs on every start,
    // so it must leave existing content alone.
    virtual void Seed(ServerContext& context) { (void)context; }
    // Adds routes to `http` and server functions to context.functions().
    virtual void Register(ServerContext& context, HttpServer& http) = 0;
};

}  // namespace server
