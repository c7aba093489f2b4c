/*
 * Loads the main game's settings into the shared object at most once, laying down the defaults
 * first and then overriding them with each value the file gives in a usable form.
 */
#include "game/quiz/TrivoltaSettings.h"

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"
#include "game/core/ChallengeInformation.h"

namespace game {
namespace {
bool loaded = false;
// A process-state reset clears the flag, so the next Ensure reads the file again.
const bool kReset = engine::ProcessState::OnReset([] { loaded = false; });

void Defaults(ChallengeInformation& into) {
    into.totalQuestions = TrivoltaSettings::kDefaultQuestions;
    into.questionTime = TrivoltaSettings::kDefaultSeconds;
    into.hasLeaderboard = false;
}
}  // namespace

void TrivoltaSettings::Ensure() {
    if (loaded) return;
    // Set before loading, so a failed read is not tried again on every call.
    loaded = true;
    LoadFile(engine::Application::assetsPath() + "/game/trivolta.json", ChallengeInformation::Trivolta());
}

bool TrivoltaSettings::LoadFile(const std::string& path, ChallengeInformation& into) {
    Defaults(into);
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("Main game settings not found: " + path);
        return false;
    }
    // With exceptions off, a syntax error comes back as a discarded value.
    const auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        engine::Log::Error("Main game settings are not a JSON object: " + path);
        return false;
    }
    Apply(settings, into);
    return true;
}

void TrivoltaSettings::Apply(const nlohmann::json& settings, ChallengeInformation& into) {
    Defaults(into);
    // 0, -3, 7.5 or "10" in quotes all leave the default of 10.
    if (auto it = settings.find("PreguntasAResponder");
        it != settings.end() && it->is_number_integer() && it->get<int>() > 0)
        into.totalQuestions = it->get<int>();
    // Zero and negative numbers are accepted here: QuestionTimer takes them as an untimed game.
    if (auto it = settings.find("TiempoParaResponder"); it != settings.end() && it->is_number())
        into.questionTime = it->get<float>();
}

}  // namespace game
