#pragma once
// The countdown text of the challenge widgets: "{0:00}h {1:00}m", the hours component (0 to 23) and
// the minutes component of the remaining time, so a cooldown of 30 hours reads "06h 00m".
#include <string>

namespace game {

class ChallengeCountdown {
  public:
    [[nodiscard]] static std::string Format(double seconds);
};

}  // namespace game
