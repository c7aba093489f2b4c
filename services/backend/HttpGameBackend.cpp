/*
 * Sends each game back-end operation as a JSON POST and hands the decoded reply to one of the
 * caller's two callbacks. The public methods build a body and pick a decoder; SignIn, Empty and
 * Deliver wrap the caller's success callback into that decoder, and Call does the sending, error
 * mapping, caching and decoding. A sign-in reply fills token_ and playerId_, so it has to arrive
 * before operations that need a session are started. alive_ and inFlight_ tie pending work to the
 * object's lifetime.
 */
#include "services/backend/HttpGameBackend.h"

#include <stdexcept>

#include "engine/core/MainThread.h"
#include "engine/net/Http.h"
#include "engine/net/ResponseCache.h"
#include "services/backend/BackendWire.h"

namespace services {

using nlohmann::json;

// Trailing slashes are stripped because Call appends "/game/": "host/api//" becomes "host/api".
// The empty test keeps back() off an empty string.
HttpGameBackend::HttpGameBackend(std::string baseUrl, engine::HttpTransport* transport)
    : baseUrl_(std::move(baseUrl)), transport_(transport) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

// The flag drops before anything is cancelled. Failures already posted by FailLater cannot be
// cancelled, so the flag is what silences them.
HttpGameBackend::~HttpGameBackend() {
    *alive_ = false;
    // An idle backend leaves without asking for a transport, so its destruction does not depend on
    // engine::Http.
    if (inFlight_.empty()) return;
    auto& http = transport();
    // Should Cancel run a handler, it returns at its alive check before erasing from inFlight_, so
    // this loop's iterator stays valid.
    for (auto id : inFlight_) http.Cancel(id);
}

engine::HttpTransport& HttpGameBackend::transport() const {
    return transport_ ? *transport_ : engine::Http::Transport();
}

// Local only: no request is sent, and calls in flight keep running and still report to their
// callers.
void HttpGameBackend::SignOut() {
    token_.clear();
    playerId_.clear();
}

// Posting keeps the promise that no callback runs from inside the call itself. The task holds its
// own reference to the alive flag, so it can test it after the backend is gone.
void HttpGameBackend::FailLater(OnError fail, Error error) {
    engine::MainThread::Post([alive = alive_, fail = std::move(fail), error = std::move(error)] {
        if (*alive && fail) fail(error);
    });
}

// Common path of every operation. Without a needed session it fails before anything is sent;
// otherwise the handler below maps errors, picks the fresh or kept text, decodes it and only then
// runs the success call.
void HttpGameBackend::Call(const std::string& operation, json body, bool needsSession, Decoder decode,
                           OnError fail, const std::string& cacheKey) {
    engine::HttpHeaders headers;
    if (needsSession) {
        if (token_.empty()) {
            return FailLater(std::move(fail),
                             Error{ErrorCode::NotSignedIn, operation + " needs a session: sign in first", 0});
        }
        headers.emplace_back(BackendWire::kSessionHeader, token_);
    }
    // The default dump throws on text that is not valid UTF-8; `replace` substitutes the bad
    // bytes, so a malformed display name cannot make the call throw. The -1 asks for compact
    // output without line breaks.
    auto request = engine::HttpRequest::PostJson(baseUrl_ + "/game/" + operation,
                                                 body.dump(-1, ' ', false, json::error_handler_t::replace),
                                                 std::move(headers));
    // A reply kept from an earlier start is only revalidated; "304 Not Modified" then reads it from disk.
    const std::string tag =
        cacheKey.empty() ? "" : engine::ResponseCache::ForApp().Validate(cacheKey, request);
    // The handler needs the request id, but Send returns it only after the handler has been built.
    // Both share this cell, which is filled in afterwards.
    auto id = std::make_shared<engine::HttpRequestId>(0);
    // The token is remembered as sent, because token_ may change before the reply arrives. It
    // stays empty for sign-ins.
    const std::string sentToken = needsSession ? token_ : "";
    *id =
        transport().Send(std::move(request), [this, id, sentToken, alive = alive_, decode = std::move(decode),
                                              fail = std::move(fail), cacheKey, tag, operation, body,
                                              needsSession](const engine::HttpResponse& response) {
            // This must come before any use of a member: `this` may already be destroyed, while
            // the captured flag is still valid.
            if (!*alive) return;
            // Erased before any callback, so a callback that destroys the backend does not cancel
            // this finished request.
            inFlight_.erase(*id);
            if (!response.ok()) {
                // If a call went out with token A and the player has since signed in with token B,
                // an Unauthorized reply to the first leaves B in place. A refused sign-in carries
                // no token, so it does not end an existing session.
                Error error = BackendWire::ToError(response);
                // Only the session this request carried is forgotten; a newer sign-in stays.
                if (error.code == ErrorCode::NotSignedIn && !sentToken.empty() && sentToken == token_)
                    SignOut();
                // Runs after the session is forgotten, so the callback already sees IsSignedIn as
                // false.
                if (fail) fail(error);
                return;
            }
            std::string text = response.body;
            if (!cacheKey.empty()) {
                const auto cache = engine::ResponseCache::ForApp();
                if (response.status == 304) {
                    // A retry passes no cache key, so it sends no validator and cannot come back
                    // here in a loop. It registers its own id in inFlight_.
                    auto kept = cache.Body(cacheKey, tag);
                    // The kept copy is gone: ask again without a validator.
                    if (!kept) return Call(operation, body, needsSession, decode, fail);
                    text = std::move(*kept);
                } else {
                    // Failed replies have returned above, so an error body is not kept in place of
                    // good data.
                    cache.Keep(cacheKey, response);
                }
            }
            std::function<void()> success;
            try {
                // Parse errors derive from std::exception as well, so broken JSON and a wrong
                // shape both end as BadResponse.
                const auto reply = json::parse(text);
                if (!reply.is_object()) throw std::runtime_error("the reply is not a JSON object");
                // `reply` dies with this block, so the returned success call must own its values
                // and not refer into the JSON.
                success = decode(reply);
            } catch (const std::exception& e) {
                // The HTTP status is kept, so a malformed body sent with 200 gives BadResponse
                // together with 200.
                if (fail) fail(Error{ErrorCode::BadResponse, e.what(), response.status});
                return;
            }
            // Last step on purpose: no member is touched after the caller's code has run.
            if (success) success();
        });
    // The id is added once Send has returned, which relies on the transport not answering from
    // inside Send; otherwise the handler's erase would come first and the id would stay.
    inFlight_.insert(*id);
}

// Sent without a session header even when a session exists; a successful reply replaces that
// session.
void HttpGameBackend::SignIn(const std::string& operation, json body, OnDone<const LoginResult&> ok,
                             OnError fail) {
    Call(
        operation, std::move(body), false,
        [this, ok = std::move(ok)](const json& reply) -> std::function<void()> {
            // Login throws before the assignments below, so an unusable reply leaves the previous
            // session untouched. It has also checked that sessionToken exists, which the const
            // lookup on the next line requires.
            LoginResult result = BackendWire::Login(reply);
            token_ = reply["sessionToken"].get<std::string>();
            // The session is stored while decoding, so IsSignedIn and PlayerId are already up to
            // date when `ok` runs.
            playerId_ = result.PlayerId;
            return [ok, result] {
                if (ok) ok(result);
            };
        },
        std::move(fail));
}

// For operations without a result. The reply's members are ignored, but Call still requires a JSON
// object: {} succeeds, an empty body fails with BadResponse.
void HttpGameBackend::Empty(const std::string& operation, json body, OnDone<> ok, OnError fail) {
    Call(
        operation, std::move(body), true,
        [ok = std::move(ok)](const json&) -> std::function<void()> {
            return [ok] {
                if (ok) ok();
            };
        },
        std::move(fail));
}

// A decoder that hands `read(reply)` to `ok`.
template <class T, class Read>
static std::function<std::function<void()>(const json&)> Deliver(std::function<void(const T&)> ok,
                                                                 Read read) {
    // `read` runs inside Call's try block, so its exceptions become BadResponse, while `ok` runs
    // later, outside it. The value is moved into the returned call because the JSON is gone by
    // then.
    return [ok = std::move(ok), read](const json& reply) -> std::function<void()> {
        T value = read(reply);
        return [ok, value = std::move(value)] {
            if (ok) ok(value);
        };
    };
}

// createAccount is only passed on. The server decides, and its AccountNotFound code comes back
// through BackendWire::CodeOf.
void HttpGameBackend::SignInWithCustomId(const std::string& customId, bool createAccount,
                                         OnDone<const LoginResult&> ok, OnError fail) {
    SignIn("SignInWithCustomId", {{"customId", customId}, {"createAccount", createAccount}}, std::move(ok),
           std::move(fail));
}
void HttpGameBackend::SignInWithAndroidDevice(const std::string& deviceId, bool createAccount,
                                              OnDone<const LoginResult&> ok, OnError fail) {
    SignIn("SignInWithAndroidDevice", {{"deviceId", deviceId}, {"createAccount", createAccount}},
           std::move(ok), std::move(fail));
}
// The body has the same form as for Android; the operation name alone tells the platforms apart.
void HttpGameBackend::SignInWithIosDevice(const std::string& deviceId, bool createAccount,
                                          OnDone<const LoginResult&> ok, OnError fail) {
    SignIn("SignInWithIosDevice", {{"deviceId", deviceId}, {"createAccount", createAccount}}, std::move(ok),
           std::move(fail));
}
void HttpGameBackend::SignInWithPlayGames(const std::string& serverAuthCode, bool createAccount,
                                          OnDone<const LoginResult&> ok, OnError fail) {
    SignIn("SignInWithPlayGames", {{"serverAuthCode", serverAuthCode}, {"createAccount", createAccount}},
           std::move(ok), std::move(fail));
}
void HttpGameBackend::SignInWithAppleToken(const std::string& identityToken, bool createAccount,
                                           OnDone<const LoginResult&> ok, OnError fail) {
    SignIn("SignInWithAppleToken", {{"identityToken", identityToken}, {"createAccount", createAccount}},
           std::move(ok), std::move(fail));
}

// Links go through Empty and so need a session, unlike the sign-ins that take the same identities.
void HttpGameBackend::LinkAndroidDevice(const std::string& deviceId, OnDone<> ok, OnError fail) {
    Empty("LinkAndroidDevice", {{"deviceId", deviceId}}, std::move(ok), std::move(fail));
}
void HttpGameBackend::LinkIosDevice(const std::string& deviceId, OnDone<> ok, OnError fail) {
    Empty("LinkIosDevice", {{"deviceId", deviceId}}, std::move(ok), std::move(fail));
}
// forceLink is only forwarded; taking an identity over from another account happens on the server.
void HttpGameBackend::LinkPlayGamesAccount(const std::string& serverAuthCode, bool forceLink, OnDone<> ok,
                                           OnError fail) {
    Empty("LinkPlayGamesAccount", {{"serverAuthCode", serverAuthCode}, {"forceLink", forceLink}},
          std::move(ok), std::move(fail));
}
void HttpGameBackend::LinkAppleAccount(const std::string& identityToken, bool forceLink, OnDone<> ok,
                                       OnError fail) {
    Empty("LinkAppleAccount", {{"identityToken", identityToken}, {"forceLink", forceLink}}, std::move(ok),
          std::move(fail));
}

void HttpGameBackend::FetchAccountInfo(OnDone<const std::optional<AccountInfo>&> ok, OnError fail) {
    Call("FetchAccountInfo", json::object(), true,
         Deliver<std::optional<AccountInfo>>(std::move(ok),
                                             [](const json& reply) -> std::optional<AccountInfo> {
                                                 auto it = reply.find("accountInfo");
                                                 // No account information is a success with an empty
                                                 // optional; a value that is not an object makes
                                                 // Account throw and fails the call.
                                                 if (it == reply.end() || it->is_null()) return std::nullopt;
                                                 return BackendWire::Account(*it);
                                             }),
         std::move(fail));
}

void HttpGameBackend::FetchPlayerProfile(OnDone<const PlayerProfile&> ok, OnError fail) {
    Call("FetchPlayerProfile", json::object(), true,
         Deliver<PlayerProfile>(std::move(ok),
                                [](const json& reply) {
                                    // The profile is required here, whereas a sign-in reply may
                                    // omit it.
                                    return BackendWire::Profile(
                                        BackendWire::Member(reply, "profile", json::value_t::object));
                                }),
         std::move(fail));
}

void HttpGameBackend::SetDisplayName(const std::string& displayName, OnDone<> ok, OnError fail) {
    Empty("SetDisplayName", {{"displayName", displayName}}, std::move(ok), std::move(fail));
}
void HttpGameBackend::SetAvatarUrl(const std::string& avatarUrl, OnDone<> ok, OnError fail) {
    Empty("SetAvatarUrl", {{"avatarUrl", avatarUrl}}, std::move(ok), std::move(fail));
}

// The one operation called with a cache key. After a 304 the kept text goes through the same
// decoder as a fresh reply.
void HttpGameBackend::FetchTitleData(OnDone<const TextMap&> ok, OnError fail) {
    Call("FetchTitleData", json::object(), true,
         Deliver<TextMap>(std::move(ok),
                          [](const json& reply) {
                              return BackendWire::Texts(
                                  BackendWire::Member(reply, "data", json::value_t::object));
                          }),
         std::move(fail), "title-data");
}

void HttpGameBackend::WritePlayerData(const TextMap& data, OnDone<> ok, OnError fail) {
    Empty("WritePlayerData", {{"data", data}}, std::move(ok), std::move(fail));
}

void HttpGameBackend::CallServerFunction(const std::string& name, const json& argument,
                                         OnDone<const json&> ok, OnError fail) {
    json body = {{"functionName", name}};
    // A null argument leaves the member out instead of sending null.
    if (!argument.is_null()) body["functionParameter"] = argument;
    Call("CallServerFunction", std::move(body), true,
         Deliver<json>(std::move(ok),
                       [](const json& reply) {
                           auto it = reply.find("functionResult");
                           // Both branches yield a value, not a reference into the reply; a
                           // missing result becomes JSON null.
                           return it == reply.end() ? json() : *it;
                       }),
         std::move(fail));
}

void HttpGameBackend::FetchInventory(OnDone<const Inventory&> ok, OnError fail) {
    Call("FetchInventory", json::object(), true, Deliver<Inventory>(std::move(ok), BackendWire::InventoryOf),
         std::move(fail));
}

void HttpGameBackend::FetchCatalog(const std::string& catalogVersion,
                                   OnDone<const std::vector<CatalogItem>&> ok, OnError fail) {
    // Starts as an object because a default json is null and would be sent as "null" when no
    // version is given.
    json body = json::object();
    if (!catalogVersion.empty()) body["catalogVersion"] = catalogVersion;
    Call("FetchCatalog", std::move(body), true,
         Deliver<std::vector<CatalogItem>>(std::move(ok), BackendWire::Catalog), std::move(fail));
}

void HttpGameBackend::FetchLeaderboard(const std::string& statistic, int startPosition, int maxCount,
                                       std::optional<int> version, OnDone<const LeaderboardResult&> ok,
                                       OnError fail) {
    json body = {
        {"statisticName", statistic}, {"startPosition", startPosition}, {"maxResultsCount", maxCount}};
    // Tests presence, not value, so version 0 is sent.
    if (version) body["version"] = *version;
    Call("FetchLeaderboard", std::move(body), true,
         Deliver<LeaderboardResult>(std::move(ok), BackendWire::Leaderboard), std::move(fail));
}

// No start position is sent; the reply has the same form as FetchLeaderboard's and shares its
// decoder.
void HttpGameBackend::FetchLeaderboardAroundPlayer(const std::string& statistic, int maxCount,
                                                   std::optional<int> version,
                                                   OnDone<const LeaderboardResult&> ok, OnError fail) {
    json body = {{"statisticName", statistic}, {"maxResultsCount", maxCount}};
    if (version) body["version"] = *version;
    Call("FetchLeaderboardAroundPlayer", std::move(body), true,
         Deliver<LeaderboardResult>(std::move(ok), BackendWire::Leaderboard), std::move(fail));
}

void HttpGameBackend::FetchPlayerStatistics(OnDone<const std::vector<StatisticValue>&> ok, OnError fail) {
    Call("FetchPlayerStatistics", json::object(), true,
         Deliver<std::vector<StatisticValue>>(std::move(ok), BackendWire::Statistics), std::move(fail));
}

// Needs a session like the other fetches, so it fails with NotSignedIn before a sign-in.
void HttpGameBackend::FetchServerTime(OnDone<const engine::DateTime&> ok, OnError fail) {
    Call("FetchServerTime", json::object(), true,
         Deliver<engine::DateTime>(std::move(ok), BackendWire::ServerTime), std::move(fail));
}

void HttpGameBackend::RegisterPushToken(const std::string& token, const std::string& confirmationMessage,
                                        OnDone<> ok, OnError fail) {
    Empty("RegisterPushToken", {{"token", token}, {"confirmationMessage", confirmationMessage}},
          std::move(ok), std::move(fail));
}

}  // namespace services
