#pragma once
// The points of one game, computed by the back end from what the client reports: for every correct
// answer the streak length it completed ("Racha") and the seconds left on its clock ("Tiempo").
// Lists that no real game can produce are clamped to the nearest possible game, never refused: the
// client repeats a refused submission without end.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

// The scoring settings of one game: a challenge record of "DesafiosDisponibles", or the main game's
// settings file; both use these member names.
struct GameRules {
    int PreguntasAResponder = 0;     // questions per game
    double TiempoParaResponder = 0;  // seconds per question; 0 or less: no clock
    int64_t PuntosBasicos = 0;       // points per correct answer
    int64_t BonusRacha = 0;          // points per step of the streaks
    int64_t BonusTiempo = 0;         // points per second left

    // Reads the members above from a record; missing ones stay 0.
    [[nodiscard]] static GameRules FromJson(const nlohmann::json& record);
};

struct GamePoints {
    int64_t base = 0;
    int64_t streak = 0;
    int64_t time = 0;
    [[nodiscard]] int64_t Total() const { return base + streak + time; }
    bool operator==(const GamePoints&) const = default;
};

struct GameReport {
    std::vector<int64_t> racha;
    std::vector<double> tiempo;
};

class ScoreRules {
  public:
    // Makes the report possible for the rules: at most PreguntasAResponder correct answers, each
    // streak 1 or the previous streak plus one (the largest of those not above the one sent), one
    // time per correct answer within [0, TiempoParaResponder]. Answers what was changed, or empty text
    // when the report was possible as sent.
    [[nodiscard]] static std::string Clamp(const GameRules& rules, GameReport& report);
    // The three parts of a possible report ("Puntos Base", "Puntos Racha", "Puntos Tiempo").
    [[nodiscard]] static GamePoints Score(const GameRules& rules, const GameReport& report);
};

}  // namespace server
