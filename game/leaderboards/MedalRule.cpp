/*
 * Parses strictly: from_chars skips no leading blanks and accepts no '+', and the end check
 * refuses leftovers, so "12a" gives nothing instead of 12.
 */
#include "game/leaderboards/MedalRule.h"

#include <charconv>

namespace game {

std::optional<int> ParsePosition(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace game
