/*
 * Turns dotted version text into a list of numbers and orders two such lists. Parse takes one part
 * per round and rejects the whole text at the first bad one.
 */
#include "game/core/AppVersion.h"

#include <charconv>

namespace game {

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    AppVersion version;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Also catches a trailing dot: after "1." the next part is empty.
        if (part.empty()) return std::nullopt;
        long value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        version.parts_.push_back(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (version.parts_.size() < 2 || version.parts_.size() > 4) return std::nullopt;
    return version;
}

int AppVersion::CompareTo(const AppVersion& other) const {
    for (size_t i = 0; i < 4; ++i) {
        const bool mine = i < parts_.size();
        const bool theirs = i < other.parts_.size();
        if (!mine && !theirs) return 0;
        // One version has run out of parts: 1.2 against 1.2.0 gives -1 at the third.
        if (mine != theirs) return mine ? 1 : -1;
        if (parts_[i] != other.parts_[i]) return parts_[i] < other.parts_[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace game
