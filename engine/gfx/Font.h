#pragma once
// A typeface by name ("Lato-Bold", "Lato-Black", "Lato-Regular"), its metrics at any size and, for
// renderers, its SDL_ttf handles per pixel size. Files come from the system's font folders (Lato
// from fonts-lato, DejaVu Sans when Lato is missing); when no file loads, metrics come from a
// fixed rule (advance 0.5 em, line 1.2 em) so that layout still works. The bold face of a font is
// the next heavier file (Regular -> Bold -> Black). Fonts live for the process; pointers to them
// stay valid. Pictographs the typeface lacks (emoji in a player's name) come from the colour emoji
// font when it is installed (Debian's fonts-noto-color-emoji), drawn at the text's em size; the
// joiners and presentation selectors of emoji sequences take no room and draw nothing. Main thread
// only.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

struct _TTF_Font;

namespace engine {

class Font {
  public:
    // The named font, loading it on first use; never nullptr. The default is "Lato-Bold".
    [[nodiscard]] static Font* Get(const std::string& name = "Lato-Bold");
    [[nodiscard]] static Font* Default() { return Get(); }

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool hasFile() const { return !path_.empty(); }
    [[nodiscard]] const std::string& path(bool bold) const { return bold ? boldPath_ : path_; }

    // Metrics in the units of `size` (the em size).
    [[nodiscard]] float Advance(uint32_t codepoint, float size, bool bold) const;
    [[nodiscard]] float Kerning(uint32_t left, uint32_t right, float size, bool bold) const;
    [[nodiscard]] float LineHeight(float size) const { return lineHeight_ * size; }
    // The font's ascent: glyph pictures of a renderer hang from this line.
    [[nodiscard]] float Ascent(float size) const { return ascent_ * size; }
    // What a line needs above its baseline: the ascent, or more where the capitals with marks
    // ("É", "Ñ") rise above it, as they do in Lato; a line box this tall keeps them inside
    // clipped views.
    [[nodiscard]] float LineAscent(float size) const { return lineAscent_ * size; }

    // For renderers: the handle at a pixel size, nullptr without a file.
    [[nodiscard]] _TTF_Font* Handle(int pixelSize, bool bold) const;

    // Which face draws a code point.
    enum class Face { Own, Emoji, Invisible };
    [[nodiscard]] Face FaceFor(uint32_t codepoint, bool bold) const;
    // The colour emoji font at its one bitmap size (kEmojiStrike px per em); nullptr when missing.
    static constexpr int kEmojiStrike = 109;
    [[nodiscard]] static _TTF_Font* EmojiHandle();

  private:
    explicit Font(std::string name);
    [[nodiscard]] float MeasureAdvance(uint32_t codepoint, bool bold) const;

    std::string name_;
    std::string path_;
    std::string boldPath_;
    float lineHeight_ = 1.2f, ascent_ = 0.95f, lineAscent_ = 0.95f;  // per em
    float asciiAdvance_[2][128] = {};                                // per em
    mutable std::unordered_map<uint64_t, float> wideAdvances_;       // per em
    mutable std::unordered_map<uint64_t, Face> faces_;
    mutable std::map<std::pair<int, bool>, _TTF_Font*> handles_;
};

}  // namespace engine
