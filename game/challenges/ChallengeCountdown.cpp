#include "game/challenges/ChallengeCountdown.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string ChallengeCountdown::Format(double seconds) {
    const auto total = static_cast<long long>(std::floor(seconds < 0 ? 0 : seconds));
    // Whole hours, not wrapped at a day: a 48-hour cooldown reads "47h 59m", never "00h 00m".
    const auto hours = static_cast<int>(total / 3600);
    const auto minutes = static_cast<int>((total / 60) % 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02dh %02dm", hours, minutes);
    return text;
}

}  // namespace game
