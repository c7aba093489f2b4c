#pragma once
// The economy's content settings, from assets/game/economy.json: what a new account starts with,
// what a main game costs, the reset's top-up and the seasons' schedule. Missing members keep the
// defaults below.
#include <cstdint>
#include <string>
#include <vector>

#include "server/game/economy/SeasonSchedule.h"

namespace server {

struct EconomySettings {
    int64_t startingTickets = 15;         // "TicketsIniciales"
    int64_t gameCost = 5;                 // "CostoTrivolta"
    int64_t resetTickets = 5;             // "TicketsTrasReset": the reset tops "TK" up to this
    std::vector<SeasonSchedule> seasons;  // "Temporadas": {"Estadistica", "Dia", "Hora", "Min"}

    // Throws std::runtime_error when the file exists but is not a JSON object; a missing file gives
    // the defaults.
    [[nodiscard]] static EconomySettings Load(const std::string& path);
    [[nodiscard]] static EconomySettings Parse(const std::string& text);
};

}  // namespace server
