#pragma once
// Parses the UI's rich-text tags into runs: <color=name>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// </color>, <b>, </b>, <link=id>, </link>. Tags nest; a tag left open runs to the end of the text;
// anything that is not a known tag is kept as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;  // UTF-8
    std::optional<Color> color;
    bool bold = false;
    std::string link;  // empty outside links
    [[nodiscard]] bool operator==(const TextRun&) const = default;
};

class RichText {
  public:
    [[nodiscard]] static std::vector<TextRun> Parse(std::string_view text);
    // The text without its tags.
    [[nodiscard]] static std::string Strip(std::string_view text);
    // A colour by name ("red", "white", ...) or "#RRGGBB" / "#RRGGBBAA".
    [[nodiscard]] static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
