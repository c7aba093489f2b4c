#pragma once
// The wire side of a game's score: the argument of the server function "NewScoreSystem" and the
// points parts of its reply. The client never computes points; it only forwards the two lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct ScoreParts {
    std::optional<int32_t> base;     // "Puntos Base"
    std::optional<int32_t> streak;   // "Puntos Racha"
    std::optional<int32_t> time;     // "Puntos Tiempo"
    std::optional<int32_t> tickets;  // "Tickets": the challenge's reward the back end paid with the score
};

class ScoreSubmission {
  public:
    static constexpr const char* kFunction = "NewScoreSystem";

    // {"Leaderboardname", "Racha", "Tiempo"}, in that order.
    [[nodiscard]] static nlohmann::json Argument(const std::string& leaderboardName,
                                                 const std::vector<int>& racha,
                                                 const std::vector<float>& tiempo);
    // A part that is absent or not a number stays empty (a non-number is logged).
    [[nodiscard]] static ScoreParts ReadReply(const nlohmann::json& result);
    // To the nearest integer, a half to the even one, clamped to the 32-bit range.
    [[nodiscard]] static int32_t RoundHalfEven(double value);
};

}  // namespace game
