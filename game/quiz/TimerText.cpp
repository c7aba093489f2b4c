/*
 * Picks the format by the size of the time left, with an empty text for zero or less.
 */
#include "game/quiz/TimerText.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string TimerText::Format(float secondsLeft) {
    char buffer[32];
    if (secondsLeft >= 60) {
        // 3725 seconds leave 125 after the hour is dropped, shown as "02:05".
        const int minutes = static_cast<int>(std::floor(std::fmod(secondsLeft, 3600.0f) / 60.0f));
        const int seconds = static_cast<int>(std::floor(std::fmod(secondsLeft, 60.0f)));
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
        return buffer;
    }
    if (secondsLeft > 0) {
        // 0.4 still shows "0".
        std::snprintf(buffer, sizeof buffer, "%ld", std::lround(secondsLeft));
        return buffer;
    }
    return {};
}

}  // namespace game
