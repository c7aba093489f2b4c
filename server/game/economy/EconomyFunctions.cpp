#include "server/game/economy/EconomyFunctions.h"

#include <charconv>
#include <cmath>

#include "server/core/FunctionRegistry.h"
#include "server/core/PlayerEvents.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/core/Sessions.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/Games.h"
#include "server/game/economy/ItemInstances.h"
#include "server/game/economy/MedalRule.h"
#include "server/game/economy/Wallet.h"
#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

constexpr size_t kMaxName = 100;
constexpr size_t kMaxInstanceId = 64;
constexpr int64_t kMinuteMs = 60'000;

std::optional<int64_t> ParseInt(const std::string& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

nlohmann::json PointsJson(const ScoredGame& game) {
    // Member by member: a list of pairs would build each pair as an array first, in the write lock.
    nlohmann::json points = nlohmann::json::object();
    points["Puntos Base"] = game.points.base;
    points["Puntos Racha"] = game.points.streak;
    points["Puntos Tiempo"] = game.points.time;
    points["Tickets"] = game.tickets;
    return points;
}

// The lists of a submission. Both are required: a game without correct answers sends empty lists,
// so a missing list is a broken client, and scoring it as zero would close the game for nothing.
GameReport ReadReport(const nlohmann::json& args) {
    GameReport report;
    auto list = [&args](const char* name) -> const nlohmann::json& {
        auto it = args.find(name);
        if (it == args.end() || it->is_null())
            throw ApiError::BadRequest(std::string("missing member \"") + name + "\"");
        if (!it->is_array())
            throw ApiError::BadRequest(std::string("member \"") + name + "\" must be an array");
        for (const auto& v : *it) {
            if (!v.is_number())
                throw ApiError::BadRequest(std::string("member \"") + name + "\" must hold numbers");
        }
        return *it;
    };
    constexpr double kLimit = 1e9;
    for (const auto& v : list("Racha")) {
        report.racha.push_back(std::llround(std::clamp(v.get<double>(), -kLimit, kLimit)));
    }
    for (const auto& v : list("Tiempo")) report.tiempo.push_back(v.get<double>());
    return report;
}

nlohmann::json AddTicketReward(Economy& economy, FunctionCall& call) {
    JsonInput in(call.args, "functionParameter");
    const std::string name = in.String("Leaderboardname", kMaxName, 1);
    auto challenge = economy.FindChallenge("Nombre", name);
    if (!challenge) throw ApiError::NotFound("ChallengeNotFound", "no challenge is named \"" + name + "\"");
    const int64_t cooldownMs = challenge->value("CoolDownDesafioMinutos", int64_t{0}) * kMinuteMs;
    auto last = call.tx.QueryOne(
        "SELECT granted_ms FROM ticket_rewards WHERE player_id = ? AND challenge = ?", {call.playerId, name});
    if (last && call.nowMillis - last->Int(0) < cooldownMs) {
        ServerLog::Info("AddTicketReward: \"" + name + "\" already rewarded in this cooldown");
        return nullptr;
    }
    Wallet::Credit(call.tx, call.playerId, Wallet::kTickets, Economy::CallToActionReward(*challenge));
    call.tx.Execute(
        "INSERT INTO ticket_rewards (player_id, challenge, granted_ms) VALUES (?, ?, ?) "
        "ON CONFLICT(player_id, challenge) DO UPDATE SET granted_ms = excluded.granted_ms",
        {call.playerId, name, call.nowMillis});
    return nullptr;
}

nlohmann::json JugarTrivolta(Economy& economy, FunctionCall& call) {
    if (!Wallet::Spend(call.tx, call.playerId, Wallet::kTickets, economy.settings().gameCost)) return false;
    Games::Open(call.tx, call.playerId, Economy::kMainGame, call.nowMillis);
    return true;
}

nlohmann::json NewScoreSystem(Economy& economy, FunctionCall& call) {
    JsonInput in(call.args, "functionParameter");
    const std::string name = in.String("Leaderboardname", kMaxName, 1);
    GameReport report = ReadReport(call.args);
    auto rules = economy.RulesFor(name);
    if (!rules) {
        ServerLog::Warning("NewScoreSystem: no game is named \"" + name + "\"; nothing scored");
        return PointsJson({});
    }
    // The game is closed first, in the statement that finds whether it is open: the points and the
    // reward need no data of the store, so the call checks and closes in one step.
    const std::string clamped = ScoreRules::Clamp(*rules, report);
    ScoredGame game{ScoreRules::Score(*rules, report), 0};
    const auto challenge = name == Economy::kMainGame ? std::nullopt : economy.FindChallenge("Nombre", name);
    // The reward is paid with the score, and a game opens once per cooldown, so it is paid once per
    // cooldown; the reply says what was paid, which is what the client animates.
    if (challenge) game.tickets = std::max<int64_t>(0, challenge->value("RecompensaTickets", int64_t{0}));
    if (!Games::Score(call.tx, call.playerId, name, game))
        return PointsJson(Games::Last(call.tx, call.playerId, name));
    if (!clamped.empty()) {
        ServerLog::Warning("NewScoreSystem: clamped a submission of player " + call.publicId + " for \"" +
                           name + "\": " + clamped);
    }
    if (!challenge || challenge->value("TieneLeaderboard", false))
        economy.statistics().Add(call.tx, call.playerId, name, game.points.Total(), call.nowMillis,
                                 call.afterCommit);
    if (challenge) Wallet::Credit(call.tx, call.playerId, Wallet::kTickets, game.tickets);
    return PointsJson(game);
}

nlohmann::json SetScoreWithoutTickets(Economy& economy, FunctionCall& call) {
    JsonInput in(call.args, "functionParameter");
    const std::string name = in.String("Leaderboardname", kMaxName, 1);
    // Scores come from played games only: the enrolment's score is always 0, whatever is sent.
    (void)in.OptionalInt("Playerscore", INT32_MIN, INT32_MAX);
    if (!economy.RulesFor(name))
        throw ApiError::NotFound("StatisticNotFound", "no leaderboard is named \"" + name + "\"");
    economy.statistics().Enrol(call.tx, call.playerId, name, call.nowMillis, call.afterCommit);
    return nullptr;
}

OwnedItem RequireItem(FunctionCall& call, const std::string& member) {
    JsonInput in(call.args, "functionParameter");
    const std::string instanceId = in.String(member, kMaxInstanceId, 1);
    auto item = ItemInstances::Find(call.tx, call.playerId, instanceId);
    if (!item)
        throw ApiError::NotFound("ItemNotFound", "the player owns no item instance \"" + instanceId + "\"");
    return *item;
}

nlohmann::json ClaimReward(Economy&, FunctionCall& call) {
    OwnedItem item = RequireItem(call, "ItemInstance");
    CustomData data = item.customData.value_or(CustomData{});
    data["AlreadyClaimed"] = "True";
    ItemInstances::SetCustomData(call.tx, item.rowId, data);
    return nullptr;
}

nlohmann::json ConsumeItem(Economy&, FunctionCall& call) {
    JsonInput in(call.args, "functionParameter");
    (void)in.OptionalInt("Amount", 1, 1000);
    // The client sends the instance id under "ItemId".
    OwnedItem item = RequireItem(call, "ItemId");
    ItemInstances::Remove(call.tx, item.rowId);
    if (!Catalogs::Find(call.tx, Catalogs::kTrophyVersion, item.itemId)) return nullptr;
    const auto data = item.customData.value_or(CustomData{});
    auto position = data.find("Position");
    auto rank = position == data.end() ? std::nullopt : ParseInt(position->second);
    if (!rank) {
        ServerLog::Warning("ConsumeItem: trophy " + item.instanceId +
                           " has no numeric \"Position\"; no medal");
        return nullptr;
    }
    Wallet::Credit(call.tx, call.playerId, MedalRule::CurrencyFor(*rank), 1);
    return nullptr;
}

nlohmann::json ResetTickets(Economy& economy, FunctionCall& call) {
    auto row = call.tx.QueryOne("SELECT value FROM internal_data WHERE player_id = ? AND key = ?",
                                {call.playerId, std::string(Economy::kCanResetKey)});
    // Without a readable moment the reset is due, so that the next one gets stored.
    const auto canReset = row ? ParseInt(row->Text(0)) : std::nullopt;
    if (canReset && !ResetSchedule::Due(*canReset, call.nowMillis)) return nullptr;
    Wallet::TopUp(call.tx, call.playerId, Wallet::kTickets, economy.settings().resetTickets);
    // Counted from the day just reset when that day is still ahead in UTC, so that a player east of
    // UTC cannot reset the same day twice.
    const int64_t from = canReset ? std::max(*canReset, call.nowMillis) : call.nowMillis;
    Economy::WriteInternal(call.tx, call.playerId, Economy::kCanResetKey,
                           std::to_string(economy.TicketReset().NextAfter(from)), call.nowMillis);
    return nullptr;
}

nlohmann::json BorrarCuenta(Economy& economy, FunctionCall& call) {
    call.server.sessions().ForgetChecked();
    for (auto& hook : call.server.hooks().playerErasing) hook(call.tx, call.playerId, call.publicId);
    // The events that name the player go too; every other row follows the player by cascade.
    PlayerEvents::ErasePlayer(call.tx, call.playerId);
    call.tx.Execute("DELETE FROM players WHERE id = ?", {call.playerId});
    economy.statistics().ErasePlayer(call.tx, call.playerId, call.afterCommit);
    call.afterCommit.push_back([&economy, playerId = call.playerId] { economy.ProfileChanged(playerId); });
    call.afterCommit.push_back([&server = call.server] { server.sessions().ForgetChecked(); });
    return nullptr;
}

}  // namespace

void RegisterEconomyFunctions(Economy& economy, FunctionRegistry& functions) {
    using Handler = nlohmann::json (*)(Economy&, FunctionCall&);
    const struct {
        const char* name;
        bool takesArgument;
        Handler handler;
    } table[] = {
        {"AddTicketReward", true, AddTicketReward}, {"JugarTrivolta", false, JugarTrivolta},
        {"NewScoreSystem", true, NewScoreSystem},   {"SetScoreWithoutTickets", true, SetScoreWithoutTickets},
        {"ClaimReward", true, ClaimReward},         {"ConsumeItem", true, ConsumeItem},
        {"ResetTickets", false, ResetTickets},      {"BorrarCuenta", false, BorrarCuenta},
    };
    for (const auto& f : table) {
        functions.Register({f.name, f.takesArgument,
                            [&economy, h = f.handler](FunctionCall& call) { return h(economy, call); }});
    }
}

}  // namespace server
