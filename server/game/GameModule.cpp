/*
 * Plugs the core of the game server into its host: it hands over the core schema, fills the
 * content from the assets directory when one is set, and registers routes and server functions on
 * the shared context.
 */
#include "server/game/GameModule.h"

#include <filesystem>

#include "server/content/Content.h"
#include "server/content/PictureRoutes.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/game/FunctionRoutes.h"
#include "server/game/InternalDataFunctions.h"
#include "server/game/PlayerRoutes.h"
#include "server/game/SignInRoutes.h"
#include "server/http/HttpServer.h"
#include "server/questions/QuestionRoutes.h"
#include "server/simulator/SignInSimulator.h"
#include "server/store/CoreMigrations.h"

namespace server {

std::vector<Migration> GameModule::Migrations() const {
    return CoreMigrations();
}

void GameModule::Seed(ServerContext& context) {
    // Without an assets directory nothing is seeded and the stored content stays as it is.
    if (context.assetsDir().empty()) return;
    ServerLog::Info(context.content().SeedFromAssets(context.assetsDir()));
}

void GameModule::Register(ServerContext& context, HttpServer& http) {
    RegisterSignInRoutes(context, http);
    RegisterPlayerRoutes(context, http);
    RegisterFunctionRoutes(context, http);
    RegisterInternalDataFunctions(context.functions());
    RegisterQuestionRoutes(context, http);
    if (context.simulatorEnabled()) context.simulator().Register(http);
    // With no assets directory svgDir stays empty; joining the parts anyway would give the
    // relative path "pictures", which depends on the working directory.
    const std::string svgDir =
        context.assetsDir().empty() ? "" : (std::filesystem::path(context.assetsDir()) / "pictures").string();
    RegisterPictureRoutes(http, context.picturesDir(), svgDir);
    http.Mount("/videos", context.videosDir());
}

}  // namespace server
