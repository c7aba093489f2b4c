#pragma once
// The countdown text of the challenge widgets: "{0:00}h {1:00}m", the whole hours and the minutes
// component of the remaining time, so a cooldown of 30 hours reads "30h 00m".
#include <string>

namespace game {

class ChallengeCountdown {
  public:
    [[nodiscard]] static std::string Format(double seconds);
};

}  // namespace game
