/*
 * Ties the player's account, the challenges of the title data and the ranking together for the
 * rest of the economy. Challenge records are looked up by parsing the title data on each call, and
 * the scoring rules, cooldowns and rewards are taken from the record found. Methods that take a
 * transaction write through it and leave the commit to the caller, while ProfileChanged belongs
 * after the commit.
 */
#include "server/game/economy/Economy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/game/economy/Games.h"
#include "server/game/economy/LeaderboardIndex.h"
#include "server/game/economy/RedisRanking.h"
#include "server/game/economy/Wallet.h"

namespace server {

namespace {

// Gives null for a file that cannot be opened and a discarded value for bad JSON; neither throws
// here.
nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) return nullptr;
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

}  // namespace

namespace {
std::unique_ptr<Ranking> MakeRanking(ServerContext& context) {
    if (context.redis()) return std::make_unique<RedisRanking>(*context.redis(), context.store());
    return std::make_unique<LeaderboardIndex>();
}
}  // namespace

// The ranking is made in the initialiser list because statistics_, declared after index_, binds to
// it. Without an assets folder, settings_ and mainGame_ keep their default values.
Economy::Economy(ServerContext& context) : context_(context), index_(MakeRanking(context)) {
    if (context.assetsDir().empty()) return;
    const std::filesystem::path game = std::filesystem::path(context.assetsDir()) / "game";
    settings_ = EconomySettings::Load((game / "economy.json").string());
    mainGame_ = GameRules::FromJson(ReadJsonFile(game / "trivolta.json"));
}

// Both calls are needed: rows_ belongs to this process, while the ranking may be shared with
// others through Redis.
void Economy::ProfileChanged(int64_t playerId) {
    rows_.Forget(playerId);
    index_->RowChanged(playerId);
}

// The reset moment is stored as decimal text, which ResetTickets parses back into a number.
void Economy::OpenAccount(Transaction& tx, int64_t playerId, int64_t nowMs) {
    Wallet::Open(tx, playerId, settings_.startingTickets);
    WriteInternal(tx, playerId, kCanResetKey, std::to_string(TicketReset().NextAfter(nowMs)), nowMs);
}

void Economy::OnInternalDataWritten(Transaction& tx, int64_t playerId, const std::string& key,
                                    const std::string& value, int64_t nowMs) {
    // Cheap filter before the title data is parsed: "12" written "1" goes on, "CanReset" does not.
    // The empty key needs its own test, since it holds no wrong character.
    if (value != "1" || key.empty() || key.find_first_not_of("0123456789") != std::string::npos) return;
    auto challenge = FindChallenge("Id", key);
    if (!challenge) return;
    // The client's own cooldown keys are the client's to write; the server counts from the game it
    // opened last, so that rewriting "1" opens nothing within the cooldown.
    const int64_t cooldownMs =
        std::max<int64_t>(0, challenge->value("CoolDownDesafioMinutos", int64_t{0})) * 60'000;
    // Games are opened under the challenge's name, not its id, because NewScoreSystem closes them
    // by name.
    const std::string name = challenge->value("Nombre", std::string());
    if (!Games::OpenAfterCooldown(tx, playerId, name, nowMs, cooldownMs))
        ServerLog::Info("a play of \"" + name + "\" within its cooldown opens no game");
}

// A missing or non-integer reward, such as the text "2", counts as 1; 0 stays 0 and -3 becomes 0.
int64_t Economy::CallToActionReward(const nlohmann::json& challenge) {
    const auto it = challenge.find("RecompensaBotonWeb");
    if (it == challenge.end() || !it->is_number_integer()) return 1;
    return std::max<int64_t>(0, it->get<int64_t>());
}

std::string Economy::TitleValue(const std::string& key) {
    auto data = context_.content().TitleData("");
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

// Only text members match: an "Id" stored as the number 7 is not found by "7". The first match
// wins and is returned as a copy, so it outlives the parsed data. Absent or malformed title data
// gives nullopt.
std::optional<nlohmann::json> Economy::FindChallenge(const std::string& member, const std::string& value) {
    auto json = nlohmann::json::parse(TitleValue("DesafiosDisponibles"), nullptr, false);
    if (!json.is_object() || !json.contains("Items") || !json["Items"].is_array()) return std::nullopt;
    for (const auto& record : json["Items"]) {
        if (!record.is_object()) continue;
        auto it = record.find(member);
        if (it != record.end() && it->is_string() && it->get<std::string>() == value) return record;
    }
    return std::nullopt;
}

// The main game is tested first, so a challenge of the same name cannot replace its rules.
std::optional<GameRules> Economy::RulesFor(const std::string& statistic) {
    if (statistic == kMainGame) return mainGame_;
    auto challenge = FindChallenge("Nombre", statistic);
    if (!challenge) return std::nullopt;
    return GameRules::FromJson(*challenge);
}

ResetSchedule Economy::TicketReset() {
    return ResetSchedule::FromTitleData(TitleValue("ResetTime"));
}

// A player has one row per key: a second write replaces the value and its time.
void Economy::WriteInternal(Transaction& tx, int64_t playerId, const std::string& key,
                            const std::string& value, int64_t nowMs) {
    tx.Execute(
        "INSERT INTO internal_data (player_id, key, value, updated_ms) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
        {playerId, key, value, nowMs});
}

}  // namespace server
