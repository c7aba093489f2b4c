#pragma once
// Lays text out in a rectangle without drawing it: lines, glyph places, character origins for the
// caret and link regions. Coordinates are local to the rectangle, relative to its lower-left
// corner, y up, in layout units.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextLayoutSettings {
    const Font* font = nullptr;
    float fontSize = 40;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    Color color = Color::white();
    [[nodiscard]] bool operator==(const TextLayoutSettings&) const = default;
};

struct LaidGlyph {
    uint32_t codepoint = 0;
    Vector2 origin;  // left end of the baseline
    float advance = 0;
    Color color;
    bool bold = false;
    int line = 0;
};

struct TextLine {
    float baseline = 0, top = 0, bottom = 0;
    float left = 0, width = 0;
    int firstChar = 0, charCount = 0;
};

struct LinkRegion {
    std::string id;
    std::vector<Rect> rects;  // one per line the link covers
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;          // one per visible character (line breaks excluded)
    std::vector<Vector2> characterOrigins;  // one per character of the text without tags, breaks included
    std::vector<TextLine> lines;
    std::vector<LinkRegion> links;
    float preferredWidth = 0;   // width without wrapping
    float preferredHeight = 0;  // height of the laid-out lines
};

class TextLayout {
  public:
    [[nodiscard]] static TextLayoutResult Layout(const std::string& text, const TextLayoutSettings& settings,
                                                 Vector2 size);
    // UTF-8 to code points (a bad byte becomes U+FFFD) and back.
    [[nodiscard]] static std::u32string Decode(std::string_view utf8);
    [[nodiscard]] static std::string Encode(std::u32string_view text);
};

}  // namespace engine
