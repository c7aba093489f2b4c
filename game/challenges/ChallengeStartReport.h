#pragma once
// The analytics report of a challenge's start: "challenge_start" with the points the player's
// statistic of that challenge held, logged for each statistic named like the challenge (none when
// the player has no such statistic). A failed statistics fetch is asked again with the shared
// back-off, without limit. It belongs to no component: the quiz scene replaces the catalogue's
// scene before the statistics arrive.
#include <string>

namespace game {

class ChallengeStartReport {
  public:
    static void Send(const std::string& challengeName);
};

}  // namespace game
