#pragma once
// The medal a leaderboard result earns, from the rank the back end recorded in "Position".
#include <optional>
#include <string>

namespace game {

enum class Medal { Gold, Silver, Bronze };

// 0 to 100 gold, 101 to 500 silver, anything else (above 500 or negative) bronze.
[[nodiscard]] constexpr Medal MedalFor(int position) {
    if (position >= 0 && position <= 100) return Medal::Gold;
    if (position > 100 && position <= 500) return Medal::Silver;
    return Medal::Bronze;
}

// The whole text as a decimal integer (an optional leading '-'); nothing for any other text or a
// value outside 32 bits.
[[nodiscard]] std::optional<int> ParsePosition(const std::string& text);

}  // namespace game
