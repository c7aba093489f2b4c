/*
 * Turns the settings file into a filled EconomySettings. Load only reads the text and Parse does
 * the checking: a broken document is refused as a whole, while a single bad member falls back to
 * its default or is brought into range.
 */
#include "server/game/economy/EconomySettings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace server {

namespace {

// A missing or non-integer member gives the fallback, and a number out of range is clamped, not
// refused: an "Hora" of 99 becomes 23.
int64_t IntMember(const nlohmann::json& json, const char* name, int64_t fallback, int64_t min, int64_t max) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_number_integer()) return fallback;
    return std::clamp(it->get<int64_t>(), min, max);
}

}  // namespace

EconomySettings EconomySettings::Load(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {};
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

EconomySettings EconomySettings::Parse(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // either, so the check below catches both cases.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) throw std::runtime_error("economy settings are not a JSON object");
    EconomySettings settings;
    constexpr int64_t kMaxTickets = 1'000'000;
    settings.startingTickets = IntMember(json, "TicketsIniciales", settings.startingTickets, 0, kMaxTickets);
    settings.gameCost = IntMember(json, "CostoTrivolta", settings.gameCost, 0, kMaxTickets);
    settings.resetTickets = IntMember(json, "TicketsTrasReset", settings.resetTickets, 0, kMaxTickets);
    if (auto it = json.find("Temporadas"); it != json.end() && it->is_array()) {
        for (const auto& item : *it) {
            // An entry without a text "Estadistica" is skipped and the others still load.
            if (!item.is_object() || !item.contains("Estadistica") || !item["Estadistica"].is_string())
                continue;
            SeasonSchedule season;
            season.statistic = item["Estadistica"].get<std::string>();
            season.dia = static_cast<int>(IntMember(item, "Dia", 1, 0, 6));
            season.hora = static_cast<int>(IntMember(item, "Hora", 0, 0, 23));
            season.min = static_cast<int>(IntMember(item, "Min", 0, 0, 59));
            settings.seasons.push_back(std::move(season));
        }
    }
    return settings;
}

}  // namespace server
