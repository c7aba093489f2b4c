/*
 * Wires the identity service into the server: it supplies the tables, builds the service from what
 * the context offers, and maps each route to one service call. A handler reads the body through
 * JsonInput, resolves the bearer token first where the call needs a signed-in user, and turns the
 * returned user or session into JSON. Refusals travel as exceptions from the reader or the
 * service, so the handlers hold no error branches. Register has to run before service() is used,
 * since it creates the object that service() returns.
 */
#include "server/identity/IdentityModule.h"

#include <filesystem>

#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"
#include "server/identity/ResetPage.h"
#include "server/identity/SmtpMailer.h"
#include "server/simulator/SignInSimulator.h"

namespace server {

namespace {
// nlohmann::json makes an object of a braced list when every element is a pair that starts with a
// string; an element of another shape would turn the whole reply into an array.
nlohmann::json UserJson(const IdentityUser& user) {
    return {{"uid", user.uid},           {"email", user.email},         {"displayName", user.displayName},
            {"photoUrl", user.photoUrl}, {"anonymous", user.anonymous}, {"providers", user.providers}};
}

// expiresIn is in seconds and concerns the ID token alone; the lifetime of the refresh token is
// not sent.
nlohmann::json SessionJson(const IdentitySession& session) {
    return {{"user", UserJson(session.user)},
            {"idToken", session.idToken},
            {"refreshToken", session.refreshToken},
            {"expiresIn", session.expiresInSeconds}};
}

// Lengths here only bound the input; the service checks the rules of each value.
std::string Email(const JsonInput& in) {
    return in.String("email", 1024);
}
std::string Password(const JsonInput& in, const char* name = "password") {
    return in.String(name, 1024);
}

// Braces evaluate their items from left to right, so with several bad members the reply names the
// first in this order. The minimum of 1 refuses an empty token or nonce here, while a missing
// authorizationCode becomes an empty string.
AppleCredential Apple(const JsonInput& in) {
    return {in.String("providerId", 32), in.String("identityToken", 8192, 1), in.String("rawNonce", 256, 1),
            in.OptionalString("authorizationCode", 1024).value_or("")};
}
}  // namespace

std::vector<Migration> IdentityModule::Migrations() const {
    // email and apple_sub are nullable because UNIQUE lets many rows hold NULL, so any number of
    // guests can exist side by side. An empty password_hash means that there is no password. spent
    // marks refresh tokens that were exchanged, whose rows stay so that a second use can be
    // recognised.
    return {
        {600, "identity: users and their tokens",
         "CREATE TABLE identity_users ("
         "  uid TEXT PRIMARY KEY,"
         "  email TEXT UNIQUE,"  // of the password credential; NULL when there is none
         "  password_hash TEXT NOT NULL DEFAULT '',"
         "  apple_sub TEXT UNIQUE,"
         "  apple_email TEXT NOT NULL DEFAULT '',"
         "  display_name TEXT NOT NULL DEFAULT '',"
         "  photo_url TEXT NOT NULL DEFAULT '',"
         "  created_ms INTEGER NOT NULL);"
         // ID, refresh and reset tokens, by digest only: a copied database opens no session.
         "CREATE TABLE identity_tokens ("
         "  token_sha256 TEXT PRIMARY KEY,"
         "  kind TEXT NOT NULL,"
         "  uid TEXT NOT NULL REFERENCES identity_users(uid) ON DELETE CASCADE,"
         "  auth_time_ms INTEGER NOT NULL,"
         "  expires_ms INTEGER NOT NULL,"
         "  spent INTEGER NOT NULL DEFAULT 0);"
         "CREATE INDEX identity_tokens_by_uid ON identity_tokens(uid, kind);"},
    };
}

// The handlers keep references to the service and the clock and URL callbacks keep one to the
// context, so this module and the context must outlive the handling of requests.
void IdentityModule::Register(ServerContext& context, HttpServer& http) {
    // The mail sender and the service get separate MailOutbox objects on this one folder, so the
    // outbox that the service clears when a user is deleted is the one the sender was given.
    const std::string outbox = (std::filesystem::path(context.dataDir()) / "outbox").string();
    std::unique_ptr<MailSender> mail;
    if (context.smtpUrl().empty()) {
        mail = std::make_unique<MailOutbox>(outbox);
    } else {
        mail = std::make_unique<SmtpMailer>(SmtpRelay::Parse(context.smtpUrl(), context.smtpPassword()),
                                            MailOutbox(outbox));
    }
    // The time and the base URL are passed as functions and so are read at each use, not fixed at
    // registration.
    service_ = std::make_unique<IdentityService>(
        context.store(), [&context] { return context.NowMillis(); }, context.simulator(), context.counters(),
        std::move(mail), MailOutbox(outbox), context.mailFrom(), [&context] { return context.baseUrl(); });
    IdentityService& id = *service_;
    // Handlers copy this lambda, because the local one is gone by the time a request arrives.
    // Verify throws for a missing, unknown or expired token, so a handler that gets past this call
    // has a signed-in user.
    auto caller = [&id](const JsonRequest& req) {
        return id.Verify(IdentityService::BearerToken(req.Header("Authorization")));
    };

    http.Post("/identity/v1/signUp", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        return SessionJson(id.CreateEmailAccount(Email(in), Password(in)));
    });
    http.Post("/identity/v1/signInWithPassword", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        return SessionJson(id.SignInWithEmail(Email(in), Password(in)));
    });
    http.Post("/identity/v1/signInAnonymously",
              [&id](JsonRequest&) -> JsonReply { return SessionJson(id.SignInAsGuest()); });
    http.Post("/identity/v1/signInWithApple", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        return SessionJson(id.SignInWithApple(Apple(in)));
    });
    http.Post("/identity/v1/link", [&id, caller](JsonRequest& req) -> JsonReply {
        // The token is checked before the body is read, so a caller who is not signed in gets the
        // 401 whatever the body holds.
        const auto who = caller(req);
        JsonInput in(req.body);
        // The presence of providerId alone selects the Apple form; without it the body must carry
        // an e-mail and a password.
        if (in.Has("providerId")) return SessionJson(id.LinkApple(who, Apple(in)));
        return SessionJson(id.LinkEmail(who, Email(in), Password(in)));
    });
    http.Post("/identity/v1/reauthenticate", [&id, caller](JsonRequest& req) -> JsonReply {
        const auto who = caller(req);
        JsonInput in(req.body);
        return SessionJson(id.Reauthenticate(who, Email(in), Password(in)));
    });
    http.Post("/identity/v1/refresh", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        return SessionJson(id.Refresh(in.String("refreshToken", 128)));
    });
    http.Post("/identity/v1/sendPasswordReset", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        // The reply is the same empty object whether or not an account has this e-mail, as the
        // service returns quietly when none does.
        id.SendPasswordReset(Email(in));
        return nlohmann::json::object();
    });
    http.Post("/identity/v1/resetPassword", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        id.ResetPassword(in.String("token", 128), Password(in, "newPassword"));
        return nlohmann::json::object();
    });
    http.Post("/identity/v1/changeEmail", [&id, caller](JsonRequest& req) -> JsonReply {
        const auto who = caller(req);
        JsonInput in(req.body);
        return nlohmann::json{{"user", UserJson(id.ChangeEmail(who, Email(in)))}};
    });
    http.Post("/identity/v1/changePassword", [&id, caller](JsonRequest& req) -> JsonReply {
        const auto who = caller(req);
        JsonInput in(req.body);
        id.ChangePassword(who, Password(in));
        return nlohmann::json::object();
    });
    http.Post("/identity/v1/changeDisplayName", [&id, caller](JsonRequest& req) -> JsonReply {
        const auto who = caller(req);
        JsonInput in(req.body);
        return nlohmann::json{{"user", UserJson(id.ChangeDisplayName(who, in.String("displayName", 1024)))}};
    });
    http.Post("/identity/v1/delete", [&id, caller](JsonRequest& req) -> JsonReply {
        id.Delete(caller(req));
        return nlohmann::json::object();
    });
    http.Post("/identity/v1/signOut", [&id](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        // The ID token is not verified first, so a client whose ID token has expired can still end
        // its session. Either token may be absent; the service skips an empty one.
        id.SignOut(IdentityService::BearerToken(req.Header("Authorization")),
                   in.OptionalString("refreshToken", 128).value_or(""));
        return nlohmann::json::object();
    });
    http.Get("/identity/v1/lookup", [&id, caller](JsonRequest& req) -> JsonReply {
        const auto who = caller(req);
        return nlohmann::json{{"user", UserJson(id.Lookup(who))}};
    });
    http.GetRaw("/identity/reset", [&id](const HttpRequest& req, HttpResponse& res) {
        // Looking at the page only reads the token, so opening the link does not use it up;
        // resetPassword does that.
        const bool valid = id.ResetLinkValid(req.Param("token"));
        res.SetContent(ResetPage(valid), "text/html; charset=utf-8");
        // The address of this page carries the reset token: no-store keeps the page out of caches,
        // and no-referrer keeps the address out of the requests that the page leads to.
        res.SetHeader("Cache-Control", "no-store");
        res.SetHeader("Referrer-Policy", "no-referrer");
        if (!valid) res.status = 410;
    });
}

}  // namespace server
