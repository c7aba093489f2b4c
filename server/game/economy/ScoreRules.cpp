/*
 * Brings a client's game report within the rules and turns it into points. Clamp edits the report
 * in place and describes its changes; Score adds up what it is given without checking, so Clamp
 * has to run first. Both need the same GameRules, in which a missing or non-numeric member is 0.
 */
#include "server/game/economy/ScoreRules.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

template <class T>
T Member(const nlohmann::json& record, const char* name) {
    auto it = record.find(name);
    if (it == record.end() || !it->is_number()) return T{};
    return it->get<T>();
}

}  // namespace

GameRules GameRules::FromJson(const nlohmann::json& record) {
    GameRules rules;
    if (!record.is_object()) return rules;
    rules.PreguntasAResponder = Member<int>(record, "PreguntasAResponder");
    rules.TiempoParaResponder = Member<double>(record, "TiempoParaResponder");
    rules.PuntosBasicos = Member<int64_t>(record, "PuntosBasicos");
    rules.BonusRacha = Member<int64_t>(record, "BonusRacha");
    rules.BonusTiempo = Member<int64_t>(record, "BonusTiempo");
    return rules;
}

std::string ScoreRules::Clamp(const GameRules& rules, GameReport& report) {
    std::string changes;
    auto note = [&changes](const std::string& what) {
        if (!changes.empty()) changes += "; ";
        changes += what;
    };

    // A negative question count is taken as 0; cast directly to size_t, it would become huge and
    // let any list through.
    const size_t questions = static_cast<size_t>(std::max(0, rules.PreguntasAResponder));
    if (report.racha.size() > questions) {
        note(std::to_string(report.racha.size()) + " correct answers for " + std::to_string(questions) +
             " questions");
        report.racha.resize(questions);
    }
    if (report.tiempo.size() != report.racha.size()) {
        note(std::to_string(report.tiempo.size()) + " times for " + std::to_string(report.racha.size()) +
             " correct answers");
        report.tiempo.resize(std::min(report.tiempo.size(), report.racha.size()));
    }

    // Each streak is measured against the corrected one before it: 1, 2, 5, 0 becomes 1, 2, 3, 1.
    int64_t previous = 0;
    bool streakChanged = false;
    for (auto& streak : report.racha) {
        // After a correct answer the streak grows by one; after a wrong one it starts again at 1.
        const int64_t possible = streak >= previous + 1 ? previous + 1 : 1;
        if (possible != streak) streakChanged = true;
        streak = possible;
        previous = streak;
    }
    if (streakChanged) note("streaks that do not follow one another");

    const double limit = std::max(0.0, rules.TiempoParaResponder);
    bool timeChanged = false;
    for (auto& seconds : report.tiempo) {
        // NaN and infinities become 0 before the clamp, which cannot order a NaN. A limit of 0
        // turns every time into 0.
        const double possible = std::isfinite(seconds) ? std::clamp(seconds, 0.0, limit) : 0.0;
        if (possible != seconds) timeChanged = true;
        seconds = possible;
    }
    if (timeChanged) note("times outside 0 to " + std::to_string(limit) + " seconds");
    return changes;
}

GamePoints ScoreRules::Score(const GameRules& rules, const GameReport& report) {
    GamePoints points;
    points.base = rules.PuntosBasicos * static_cast<int64_t>(report.racha.size());
    int64_t streaks = 0;
    for (auto streak : report.racha) streaks += streak;
    points.streak = rules.BonusRacha * streaks;
    double seconds = 0;
    for (auto s : report.tiempo) seconds += s;
    // Rounded once, after adding up: with BonusTiempo 5 and two times of 0.25, 2.5 gives 3 points,
    // while rounding each would give 2.
    points.time = std::llround(static_cast<double>(rules.BonusTiempo) * seconds);
    return points;
}

}  // namespace server
