/*
 * Builds the request from the game's two lists and turns the reply into optional whole numbers,
 * each read on its own so that one bad part does not cost the others.
 */
#include "game/quiz/ScoreSubmission.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"

namespace game {

nlohmann::json ScoreSubmission::Argument(const std::string& leaderboardName, const std::vector<int>& racha,
                                         const std::vector<float>& tiempo) {
    // Starting from array() makes an empty list go out as [] and not as null.
    nlohmann::json times = nlohmann::json::array();
    for (float t : tiempo) times.push_back(static_cast<double>(t));
    return nlohmann::json{{"Leaderboardname", leaderboardName}, {"Racha", racha}, {"Tiempo", times}};
}

int32_t ScoreSubmission::RoundHalfEven(double value) {
    // NaN needs its own exit: it fails both range checks below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    const int saved = std::fegetround();
    // So 2.5 gives 2 and 3.5 gives 4; the caller's rounding mode is put back afterwards.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    // Clamping comes before the cast, since converting an out-of-range double is undefined: 3e9
    // gives 2147483647.
    if (rounded <= kMin) return std::numeric_limits<int32_t>::min();
    if (rounded >= kMax) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

ScoreParts ScoreSubmission::ReadReply(const nlohmann::json& result) {
    ScoreParts parts;
    if (!result.is_object()) {
        // A null result is passed over silently; both cases return with all parts empty.
        if (!result.is_null()) engine::Log::Warning("NewScoreSystem: result is not an object");
        return parts;
    }
    auto read = [&](const char* key, std::optional<int32_t>& into) {
        auto it = result.find(key);
        if (it == result.end()) return;
        if (!it->is_number()) {
            engine::Log::Warning(std::string("NewScoreSystem: ") + key + " is not a number");
            return;
        }
        into = RoundHalfEven(it->get<double>());
    };
    read("Puntos Base", parts.base);
    read("Puntos Racha", parts.streak);
    read("Puntos Tiempo", parts.time);
    read("Tickets", parts.tickets);
    return parts;
}

}  // namespace game
