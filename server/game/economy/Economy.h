#pragma once
// The economy's shared state for routes, server functions, seasons and sub-commands: its settings,
// the main game's scoring rules, the in-memory rankings, and the rules of the challenges read from
// the title data. One per server; safe from every worker thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/game/economy/BoardRows.h"
#include "server/game/economy/EconomySettings.h"
#include "server/game/economy/Ranking.h"
#include "server/game/economy/ResetSchedule.h"
#include "server/game/economy/ScoreRules.h"
#include "server/game/economy/Statistics.h"
#include "server/store/Store.h"

namespace server {

class ServerContext;

class Economy {
  public:
    static constexpr const char* kMainGame = "Trivolta";
    static constexpr const char* kCanResetKey = "CanReset";

    // Reads assets/game/economy.json and assets/game/trivolta.json (defaults when absent).
    explicit Economy(ServerContext& context);

    [[nodiscard]] ServerContext& context() { return context_; }
    [[nodiscard]] const EconomySettings& settings() const { return settings_; }
    [[nodiscard]] Ranking& index() { return *index_; }
    [[nodiscard]] Statistics& statistics() { return statistics_; }
    // What the boards' rows show of their players.
    [[nodiscard]] BoardRows& rows() { return rows_; }
    // After a change of the player's name or icon, or its erasure, has committed.
    void ProfileChanged(int64_t playerId);

    // What a new account starts with: its tickets, the other currencies at 0 and its first
    // "CanReset" moment.
    void OpenAccount(Transaction& tx, int64_t playerId, int64_t nowMs);
    // Opens a challenge's game when its id is written "1" (the client's record of a play).
    void OnInternalDataWritten(Transaction& tx, int64_t playerId, const std::string& key,
                               const std::string& value, int64_t nowMs);

    // The scoring rules of "Trivolta" or of the challenge named `statistic`; nullopt for neither.
    [[nodiscard]] std::optional<GameRules> RulesFor(const std::string& statistic);
    // The "DesafiosDisponibles" record whose `member` equals `value`.
    [[nodiscard]] std::optional<nlohmann::json> FindChallenge(const std::string& member,
                                                              const std::string& value);
    [[nodiscard]] ResetSchedule TicketReset();
    // Tickets of a challenge's call to action: its "RecompensaBotonWeb", 1 for records without one
    // (every button text of the older records promises one ticket).
    [[nodiscard]] static int64_t CallToActionReward(const nlohmann::json& challenge);
    // Writes a server-side internal-data value.
    static void WriteInternal(Transaction& tx, int64_t playerId, const std::string& key,
                              const std::string& value, int64_t nowMs);

  private:
    [[nodiscard]] std::string TitleValue(const std::string& key);

    ServerContext& context_;
    EconomySettings settings_;
    GameRules mainGame_;
    // In this process's memory, or in Redis when the server has one (many processes).
    std::unique_ptr<Ranking> index_;
    Statistics statistics_{*index_};
    BoardRows rows_;
};

}  // namespace server
