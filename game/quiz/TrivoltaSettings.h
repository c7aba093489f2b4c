#pragma once
// The main game's settings object ("Trivolta") takes its values from the main game's settings file
// (assets/game/trivolta.json, which the server reads too): questions per game and seconds per
// question. The main game has no leaderboard flag of its own: its score always goes to "Trivolta".
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct ChallengeInformation;

class TrivoltaSettings {
  public:
    static constexpr int kDefaultQuestions = 10;
    static constexpr float kDefaultSeconds = 15;

    // Fills ChallengeInformation::Trivolta() from the assets once per process; later calls do
    // nothing. A missing or bad file leaves the defaults (10 questions, 15 s) and is logged.
    static void Ensure();
    // Reads a settings file into `into`; false (and `into` at the defaults) when it cannot.
    static bool LoadFile(const std::string& path, ChallengeInformation& into);
    static void Apply(const nlohmann::json& settings, ChallengeInformation& into);
};

}  // namespace game
