/*
 * Answers the calls a signed-in player makes about their own account and the title. Each handler
 * requires the session before it reads the body, so a call without a valid session fails on that,
 * whatever else it holds. Handlers that change data open a write transaction, find the session in
 * it, check the input, write and commit; a check that throws leaves before Commit. Changes of name
 * or avatar call the profileChanged hooks after the commit, so that a hook can find the new
 * profile in the store.
 */
#include "server/game/PlayerRoutes.h"

#include <algorithm>

#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/game/DisplayName.h"
#include "server/game/PlayerAccounts.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

constexpr size_t kMaxAvatarName = 64;
// Counts the keys of one request, not those the player has stored already.
constexpr size_t kMaxPlayerDataKeys = 50;
constexpr size_t kMaxPlayerDataKey = 64;
constexpr size_t kMaxPlayerDataValue = 10000;
constexpr size_t kMaxPushToken = 4096;
constexpr size_t kMaxPushMessage = 200;

bool IsIconName(const std::string& name) {
    // True for an empty text, so the caller has to ask for at least one character. Slashes, dots
    // and colons do not pass, which keeps paths and web addresses out of the avatar column.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

std::string IsoUtc(int64_t millis) {
    // Whole seconds go through the calendar and the remainder becomes the fraction: 1500 gives
    // 1970-01-01T00:00:01.500Z.
    const time_t seconds = static_cast<time_t>(millis / 1000);
    std::tm tm{};
    // gmtime_r fills the local tm; gmtime would share one static buffer between threads.
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

}  // namespace

void RegisterPlayerRoutes(ServerContext& context, HttpServer& http) {
    // The handlers keep this reference after the function returns, so the context must live as
    // long as the routes can be called.
    auto& ctx = context;
    http.Post("/game/FetchAccountInfo", [&ctx](JsonRequest& req) -> JsonReply {
        // Session and player are read in one transaction, so both come from the same state of the
        // store.
        auto tx = ctx.store().Begin(TxMode::Read);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        const Player player = PlayerAccounts::Get(*tx, session.playerId);
        return nlohmann::json{{"accountInfo",
                               {{"PlayerId", player.publicId},
                                {"TitleDisplayName", player.displayName},
                                {"TitleAvatarUrl", player.avatarUrl}}}};
    });
    http.Post("/game/FetchPlayerProfile", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Read);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        return nlohmann::json{
            {"profile", PlayerAccounts::ProfileJson(PlayerAccounts::Get(*tx, session.playerId))}};
    });
    http.Post("/game/SetDisplayName", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Write);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        JsonInput in(req.body);
        // The 1000 bounds the raw text, while the limit of 25 applies after trimming, so a short
        // name with many blanks around it passes. The trimmed name is what gets stored and
        // answered.
        const std::string name = DisplayName::Check(in.String("displayName", 1000));
        tx->Execute("UPDATE players SET display_name = ? WHERE id = ?", {name, session.playerId});
        tx->Commit();
        for (const auto& changed : ctx.hooks().profileChanged) changed(session.playerId);
        return nlohmann::json{{"displayName", name}};
    });
    http.Post("/game/SetAvatarUrl", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Write);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        JsonInput in(req.body);
        const std::string avatar = in.String("avatarUrl", kMaxAvatarName, 1);
        if (!IsIconName(avatar))
            throw ApiError::BadRequest("an avatar is a built-in icon name: letters, digits, '-', '_'");
        tx->Execute("UPDATE players SET avatar_url = ? WHERE id = ?", {avatar, session.playerId});
        tx->Commit();
        for (const auto& changed : ctx.hooks().profileChanged) changed(session.playerId);
        return nlohmann::json::object();
    });
    http.Post("/game/FetchTitleData", [&ctx](JsonRequest& req) -> JsonReply {
        (void)ctx.sessions().Require(req);
        return ctx.content().TitleDataReply(ctx.baseUrl());
    });
    http.Post("/game/WritePlayerData", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Write);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        JsonInput in(req.body);
        const auto& data = in.Object("data");
        // An empty object is refused too, so a call that succeeds has written at least one key.
        if (data.empty() || data.size() > kMaxPlayerDataKeys) {
            throw ApiError::BadRequest("member \"data\" holds 1 to " + std::to_string(kMaxPlayerDataKeys) +
                                       " keys");
        }
        JsonInput values(data, "data");
        // A first pass checks the keys and values before anything is written. The second pass
        // relies on it: get<std::string>() throws a JSON type error, not an ApiError, on a value
        // that is no string.
        for (const auto& [key, value] : data.items()) {
            const auto length = Utf8Length(key);
            if (!length || *length == 0 || *length > kMaxPlayerDataKey) {
                throw ApiError::BadRequest("a player-data key is 1 to 64 characters");
            }
            (void)values.String(key, kMaxPlayerDataValue);
        }
        // An upsert for each key: a stored key gets the new value, and keys the request does not
        // name keep theirs.
        for (const auto& [key, value] : data.items()) {
            tx->Execute(
                "INSERT INTO player_data (player_id, key, value, updated_ms) VALUES (?, ?, ?, ?) "
                "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated_ms = "
                "excluded.updated_ms",
                {session.playerId, key, value.get<std::string>(), ctx.NowMillis()});
        }
        tx->Commit();
        return nlohmann::json::object();
    });
    http.Post("/game/FetchServerTime", [&ctx](JsonRequest& req) -> JsonReply {
        (void)ctx.sessions().Require(req);
        // Read once, so that both members of the reply describe the same instant.
        const int64_t now = ctx.NowMillis();
        return nlohmann::json{{"unixMillis", now}, {"time", IsoUtc(now)}};
    });
    http.Post("/game/RegisterPushToken", [&ctx](JsonRequest& req) -> JsonReply {
        auto tx = ctx.store().Begin(TxMode::Write);
        const Session session = ctx.sessions().Require(*tx, req.Header(Sessions::kHeader));
        JsonInput in(req.body);
        const std::string token = in.String("token", kMaxPushToken, 1);
        // A missing message becomes empty text, which the upsert below writes over an earlier
        // message.
        const std::string message = in.OptionalString("confirmationMessage", kMaxPushMessage).value_or("");
        // The conflict target is the player alone, so a new token replaces the former one instead
        // of standing beside it.
        tx->Execute(
            "INSERT INTO push_registrations (player_id, token, confirmation_message, updated_ms) VALUES (?, "
            "?, ?, ?) "
            "ON CONFLICT(player_id) DO UPDATE SET token = excluded.token, "
            "confirmation_message = excluded.confirmation_message, updated_ms = excluded.updated_ms",
            {session.playerId, token, message, ctx.NowMillis()});
        tx->Commit();
        return nlohmann::json{{"message", message}};
    });
}

}  // namespace server
