#pragma once
// The settings of the game being played, as named, process-wide objects that outlive scene
// changes: the challenge menu writes the challenges' object when the player opens a challenge, the
// quiz scene reads whichever object it was given. The main game's object is named "Trivolta" (as is
// its challengeName); the quiz tells the main game from a challenge by that name. Main thread only.
#include <string>
#include <vector>

#include "game/core/Challenges.h"

namespace game {

struct ChallengeInformation {
    static constexpr const char* kTrivoltaName = "Trivolta";
    static constexpr const char* kChallengeName = "Challenge";

    std::string name;  // the object's own name

    float challengeId = 0;
    int extraPoints = 0;
    int ticketReward = 0;
    int totalQuestions = 0;
    float questionTime = 0;  // seconds per question; 0 or less: no limit
    bool hasLeaderboard = false;
    bool questionsFromServer = false;
    std::string challengeName;
    std::string texture;  // URL of the end-of-game picture
    std::string linkVideo;
    std::string callToAction;
    // The categories the game's questions come from; empty: all of them, balanced.
    std::vector<std::string> categories;

    // The main game's settings, named "Trivolta"; its values are set with the game's assets.
    [[nodiscard]] static ChallengeInformation& Trivolta();
    // The settings of the challenge the player opened last.
    [[nodiscard]] static ChallengeInformation& Challenge();

    [[nodiscard]] bool IsMainGame() const { return name == kTrivoltaName; }

    // Copies the fields a challenge decides; Id is parsed as a number (0 when it is not one, logged).
    // extraPoints is left as it is.
    void SetFrom(const Challenges& challenge);
};

}  // namespace game
