/*
 * Turns an id or a platform credential into an external id, then either opens a session for the
 * player who holds it or attaches it to the signed-in player. RegisterSignInRoutes pairs paths
 * with an identity kind and, where needed, a resolver; SignIn, LinkDevice and LinkAccount supply
 * the three flows. Resolvers run before the write transaction begins, since a code that was
 * redeemed stays used even if the store work has to be repeated. Inside the transaction the
 * identity's owner is looked up, and that decides what is written.
 */
#include "server/game/SignInRoutes.h"

#include <functional>
#include <tuple>

#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/game/PlayerAccounts.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"
#include "server/simulator/SignInSimulator.h"
#include "server/store/RetryOnConflict.h"

namespace server {

namespace {

constexpr size_t kMaxIdLength = 128;
constexpr size_t kMaxCredentialLength = 8192;

// An id that names an identity: printable, no control characters.
std::string ReadId(const JsonInput& in, const char* name) {
    std::string id = in.String(name, kMaxIdLength, 1);
    for (unsigned char c : id) {
        // The loop variable is unsigned on purpose: with a signed char, bytes from 0x80 up would
        // be negative, fall below 0x20 and make non-ASCII ids fail.
        if (c < 0x20 || c == 0x7F)
            throw ApiError::BadRequest(std::string("member \"") + name + "\" holds a control character");
    }
    return id;
}

// Turns a member's credential into the external id of a platform identity; throws 401 when the
// credential is not one the simulator issued (or has expired or was used).
using Resolver = std::function<std::string(ServerContext&, const JsonInput&)>;

// What sets one sign-in or account link apart from another. The handlers keep a copy for as long
// as the route exists, so kind must point to text that lives as long, as the identity constants
// do.
struct IdentityRoute {
    const char* kind;
    Resolver resolve;
    bool withProfile = false;  // the game-services sign-in answers the profile
};

std::string DeviceOrCustom(const JsonInput& in, const char* member) {
    return ReadId(in, member);
}

std::string RedeemCode(ServerContext& context, const JsonInput& in) {
    const std::string code = in.String("serverAuthCode", kMaxCredentialLength, 1);
    // This spends the code, so it may run only once in a request.
    auto account = context.simulator().RedeemServerAuthCode(code);
    if (!account)
        throw ApiError::InvalidCredential("the server auth code is not valid, was used or has expired");
    return account->accountId;
}

std::string VerifyAppleToken(ServerContext& context, const JsonInput& in) {
    const std::string token = in.String("identityToken", kMaxCredentialLength, 1);
    auto identity = context.simulator().VerifyAppleToken(token);
    if (!identity) throw ApiError::InvalidCredential("the identity token is not valid or has expired");
    return identity->user;
}

void SignIn(ServerContext& context, HttpServer& http, const std::string& path, IdentityRoute route) {
    // The route is captured by value, because the parameter is gone by the time a request arrives.
    http.Post(path, [&context, route](JsonRequest& req) -> JsonReply {
        JsonInput in(req.body);
        // Off unless asked for: an unknown identity is then answered with AccountNotFound and no
        // player is made.
        const bool create = in.Bool("createAccount", false);
        // Kept out of the retried block below: that block may run more than once, and a second
        // redeeming of the same code would be refused.
        const std::string externalId = route.resolve(context, in);
        // Two first sign-ins of one identity on two processes: the second finds the first's account.
        auto [player, created, token] = RetryOnConflict([&] {
            auto tx = context.store().Begin(TxMode::Write);
            const int64_t now = context.NowMillis();
            auto player = PlayerAccounts::FindByIdentity(*tx, route.kind, externalId);
            // Taken before Create fills player; afterwards the test would say false for a new
            // account too.
            const bool created = !player;
            if (!player) {
                if (!create)
                    throw ApiError::NotFound("AccountNotFound", "no account is linked to this identity");
                player = PlayerAccounts::Create(*tx, now);
                // The hooks run inside the transaction, so what they write through it is committed
                // together with the player. They run before AddIdentity, so a hook cannot yet find
                // the new player by this identity.
                for (auto& hook : context.hooks().playerCreated) hook(*tx, player->id, now);
                PlayerAccounts::AddIdentity(*tx, route.kind, externalId, player->id, now);
            }
            // The session and the login event share the transaction with the account, so the reply
            // carries a token only once its session is committed.
            std::string token = context.sessions().Create(*tx, player->id);
            context.RecordEvent(*tx, player->id, "player_logged_in",
                                {{"method", route.kind}, {"newlyCreated", created}});
            tx->Commit();
            return std::make_tuple(*player, created, std::move(token));
        });
        nlohmann::json reply = {
            {"sessionToken", token}, {"playerId", player.publicId}, {"newlyCreated", created}};
        if (route.withProfile) reply["profile"] = PlayerAccounts::ProfileJson(player);
        return reply;
    });
}

// A device link: the id joins the account unless another account holds it.
void LinkDevice(ServerContext& context, HttpServer& http, const std::string& path, const char* kind) {
    http.Post(path, [&context, kind](JsonRequest& req) -> JsonReply {
        auto tx = context.store().Begin(TxMode::Write);
        const Session session = context.sessions().Require(*tx, req.Header(Sessions::kHeader));
        JsonInput in(req.body);
        const std::string deviceId = ReadId(in, "deviceId");
        // Three cases: another player holds the device and the call is refused, this player holds
        // it and nothing is written, or nobody does and it is added.
        auto owner = PlayerAccounts::FindByIdentity(*tx, kind, deviceId);
        if (owner && owner->id != session.playerId) {
            throw ApiError::Conflict("LinkedToOtherAccount", "this device is linked to another account");
        }
        // Adds without deleting, unlike TakeOverIdentity, so the player's other device ids of this
        // kind stay linked.
        if (!owner) PlayerAccounts::AddIdentity(*tx, kind, deviceId, session.playerId, context.NowMillis());
        tx->Commit();
        return nlohmann::json::object();
    });
}

// An account link: forceLink takes the identity over from whichever account holds it.
void LinkAccount(ServerContext& context, HttpServer& http, const std::string& path, IdentityRoute route) {
    http.Post(path, [&context, route](JsonRequest& req) -> JsonReply {
        (void)context.sessions().Require(req);  // before the credential is spent
        JsonInput in(req.body);
        const bool force = in.Bool("forceLink", false);
        const std::string externalId = route.resolve(context, in);
        auto tx = context.store().Begin(TxMode::Write);
        // Checked again, since the session may have ended while the credential was resolved; the
        // player id used for the writes comes from this check.
        const Session session = context.sessions().Require(*tx, req.Header(Sessions::kHeader));
        auto owner = PlayerAccounts::FindByIdentity(*tx, route.kind, externalId);
        // If player 9 holds the account and player 7 links it, the call is refused without
        // forceLink; with it, the identity moves to 7.
        if (owner && owner->id != session.playerId && !force) {
            throw ApiError::Conflict("LinkedToOtherAccount",
                                     "this account is linked to another player; link with forceLink");
        }
        // An account that is already this player's is left untouched and the call still succeeds.
        // An account nobody holds also goes through TakeOverIdentity, which drops the player's
        // former one of the kind.
        if (!owner || owner->id != session.playerId) {
            PlayerAccounts::TakeOverIdentity(*tx, route.kind, externalId, session.playerId,
                                             context.NowMillis());
        }
        tx->Commit();
        return nlohmann::json::object();
    });
}

}  // namespace

void RegisterSignInRoutes(ServerContext& context, HttpServer& http) {
    // Builds a resolver that reads the named member as the id itself. The pointer is kept in the
    // route, which works because the names are string literals.
    const auto member = [](const char* name) {
        return [name](ServerContext&, const JsonInput& in) { return DeviceOrCustom(in, name); };
    };
    SignIn(context, http, "/game/SignInWithCustomId", {identity::kCustomId, member("customId")});
    SignIn(context, http, "/game/SignInWithAndroidDevice", {identity::kAndroidDevice, member("deviceId")});
    SignIn(context, http, "/game/SignInWithIosDevice", {identity::kIosDevice, member("deviceId")});
    SignIn(context, http, "/game/SignInWithPlayGames", {identity::kPlayGames, RedeemCode, true});
    SignIn(context, http, "/game/SignInWithAppleToken", {identity::kApple, VerifyAppleToken});
    LinkDevice(context, http, "/game/LinkAndroidDevice", identity::kAndroidDevice);
    LinkDevice(context, http, "/game/LinkIosDevice", identity::kIosDevice);
    LinkAccount(context, http, "/game/LinkPlayGamesAccount", {identity::kPlayGames, RedeemCode});
    LinkAccount(context, http, "/game/LinkAppleAccount", {identity::kApple, VerifyAppleToken});
}

}  // namespace server
