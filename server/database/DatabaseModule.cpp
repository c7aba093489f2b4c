/*
 * Puts the realtime database behind HTTP and ties it to the accounts. Register builds the
 * RealtimeDatabase first, hooks it to the identity service, then adds routes whose handlers pass
 * the request through Allowed before they touch data. The hooks and handlers hold plain
 * references, so the database and the identity service must outlive them.
 */
#include "server/database/DatabaseModule.h"

#include "engine/crypto/Sha256.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"
#include "server/identity/IdentityModule.h"

namespace server {

namespace {
// The path of the request, checked against the signed-in user: 401 without a valid ID token,
// 400 for a malformed path, 403 for anyone else's.
DatabasePath Allowed(IdentityService& identity, const JsonRequest& req, const std::string& text,
                     int64_t* expiresMs = nullptr) {
    // The token is checked before the path is parsed, so a caller without a valid one gets 401
    // even for a malformed path.
    const auto caller = identity.Verify(IdentityService::BearerToken(req.Header("Authorization")));
    if (expiresMs) *expiresMs = caller.expiresMs;
    auto path = DatabasePath::Parse(text);
    if (!path) throw ApiError(400, "InvalidPath", "the path must be /users/<uid> or a key below it");
    if (path->uid != caller.uid)
        throw ApiError(403, "PermissionDenied", "only the user may reach its own data");
    return *path;
}

// The version is that of the whole user document, so it also grows when a value elsewhere in it
// changes.
nlohmann::json ValueJson(const DatabasePath& path, const RealtimeDatabase::Value& value) {
    return {
        {"path", path.Text()}, {"exists", value.exists}, {"value", value.value}, {"version", value.version}};
}
}  // namespace

std::vector<Migration> DatabaseModule::Migrations() const {
    // The primary key on uid is what the ON CONFLICT (uid) upsert in RealtimeDatabase::Set needs.
    return {
        {700, "realtime database: one document per user",
         "CREATE TABLE database_documents ("
         "  uid TEXT PRIMARY KEY,"
         "  value TEXT NOT NULL,"
         "  version INTEGER NOT NULL,"
         "  updated_ms INTEGER NOT NULL);"},
    };
}

void DatabaseModule::Register(ServerContext& context, HttpServer& http) {
    database_ = std::make_unique<RealtimeDatabase>(context.store(), context.changes(),
                                                   [&context] { return context.NowMillis(); });
    RealtimeDatabase& db = *database_;
    IdentityService& id = identity_.service();
    // Runs inside the deleting transaction, so a rollback keeps the document; open streams are
    // ended by the userDeleted hook below.
    id.userDeleting.emplace_back(
        [](Transaction& tx, const std::string& uid) { RealtimeDatabase::DeleteUser(tx, uid); });
    id.userDeleted.emplace_back([&db](const std::string& uid) { db.UserDeleted(uid); });
    db.SetTokenCheck([&id](const std::string& digest) { return id.IdTokenLive(digest); });
    id.sessionsEnded.emplace_back([&db](const std::string& uid) { db.SessionsEnded(uid); });

    http.Get("/db/v1/value", [&db, &id](JsonRequest& req) -> JsonReply {
        const auto path = Allowed(id, req, req.Param("path"));
        return ValueJson(path, db.Get(path));
    });
    http.Post("/db/v1/set", [&db, &id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const auto path = Allowed(id, req, in.String("path", DatabasePath::kMaxLength));
        // An explicit null passes and removes the value, while a body without the member is
        // refused, so a forgotten value deletes nothing.
        if (!req.body.contains("value")) throw ApiError::BadRequest("member \"value\" is missing");
        db.Set(path, req.body["value"]);
        // Read again in a transaction of its own: a write that lands in between shows in the
        // reply.
        return ValueJson(path, db.Get(path));
    });
    http.Post("/db/v1/remove", [&db, &id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        const auto path = Allowed(id, req, in.String("path", DatabasePath::kMaxLength));
        db.Remove(path);
        return nlohmann::json::object();
    });
    http.GetStream("/db/v1/watch", "text/event-stream",
                   [&db, &id](JsonRequest& req, const std::shared_ptr<HttpStream>& stream) {
                       int64_t expiresMs = 0;
                       const auto path = Allowed(id, req, req.Param("path"), &expiresMs);
                       // The stream outlives this request's check, so the database gets the
                       // token's expiry and digest to end it later.
                       db.Watch(
                           path, stream, expiresMs,
                           engine::Sha256::Hex(IdentityService::BearerToken(req.Header("Authorization"))));
                   });
}

}  // namespace server
