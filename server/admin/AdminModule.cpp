/*
 * Sets up the operators' console: its tables, its static pages and the routes those pages call.
 * Register creates one AdminAccess that all of them share; the page handler checks only that the
 * console is on, so the sign-in page can load without a session, while the API routes receive the
 * access object to check sessions themselves.
 */
#include "server/admin/AdminModule.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/EconomyModule.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
// The console's files: a fixed list, so that nothing else of the assets folder is reachable here.
const std::map<std::string, std::string>& PageTypes() {
    static const std::map<std::string, std::string> kTypes = {
        {"index.html", "text/html; charset=utf-8"},
        {"console.js", "text/javascript; charset=utf-8"},
        {"console.css", "text/css; charset=utf-8"},
    };
    return kTypes;
}

// Binary mode passes the bytes on unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// Deleting an operator takes its sessions along by cascade, but audit rows refer to operators
// without one, so with foreign keys enforced an operator who has audit rows cannot be deleted.
std::vector<Migration> AdminModule::Migrations() const {
    return {
        {300, "console: operators, their sessions and the audit trail",
         "CREATE TABLE operators ("
         "  id INTEGER PRIMARY KEY,"
         "  name TEXT NOT NULL UNIQUE,"
         "  password_hash TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL);"
         // Only the digest of a session token is kept: a copied database opens no session.
         "CREATE TABLE operator_sessions ("
         "  token_sha256 TEXT PRIMARY KEY,"
         "  operator_id INTEGER NOT NULL REFERENCES operators(id) ON DELETE CASCADE,"
         // Left empty: the form token is derived from the session token (Operators.cpp).
         "  csrf TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL,"
         "  expires_ms INTEGER NOT NULL);"
         "CREATE TABLE operator_audit ("
         "  id INTEGER PRIMARY KEY,"
         "  operator_id INTEGER NOT NULL REFERENCES operators(id),"
         "  action TEXT NOT NULL,"
         "  detail TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL);"},
    };
}

void AdminModule::Register(ServerContext& context, HttpServer& http) {
    auto access = std::make_shared<AdminAccess>(context);
    const std::filesystem::path dir = std::filesystem::path(context.assetsDir()) / "admin";
    // The group takes lower-case letters and dots but no slash, so /admin/api/ paths are not page
    // names.
    http.GetRaw(R"(/admin/?([a-z.]*))", [access, dir](const HttpRequest& req, HttpResponse& res) {
        try {
            access->RequireOn();
        } catch (const ApiError& e) {
            return WriteError(res, e.status(), e.code(), e.what());
        }
        std::string name = req.matches[1];
        if (name.empty()) {
            // Without the final slash a browser would resolve a relative "console.js" to
            // /console.js instead of /admin/console.js.
            if (req.path == "/admin") {
                res.status = 302;
                res.SetHeader("Location", "/admin/");
                return;
            }
            name = "index.html";
        }
        // The list is consulted before the disk, so a name such as ".." fits the pattern yet goes
        // no further.
        const auto type = PageTypes().find(name);
        if (type == PageTypes().end() || !std::filesystem::is_regular_file(dir / name))
            return WriteError(res, 404, "NotFound", "no such page");
        res.SetHeader("Cache-Control", "no-store");
        res.SetHeader("X-Frame-Options", "DENY");
        // 'self' rules out inline scripts and styles, so the page's code has to stay in console.js
        // and its styles in console.css.
        res.SetHeader("Content-Security-Policy",
                      "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
        res.SetContent(ReadFile(dir / name), type->second);
    });
    RegisterAdminSessionRoutes(context, *access, http);
    RegisterAdminQuestionRoutes(context, *access, http);
    RegisterAdminPlayerRoutes(context, *access, http);
    RegisterAdminFigureRoutes(context, *access, http);
    RegisterAdminContentRoutes(context, *access, http);
    RegisterAdminWinnerRoutes(context, *access, http);
    // The economy is dereferenced during registration, so it must exist before this module
    // registers.
    RegisterAdminSeasonRoutes(context, *access, *economy_.economy(), http);
    // The API routes were given a plain reference; this member keeps the object alive for them.
    access_ = access;
}

}  // namespace server
