/*
 * Finds font files by name, opens them through SDL_ttf and turns their metrics into per-em
 * fractions that scale to any layout size. Get creates each font once; its constructor settles the
 * regular and bold paths first, because Handle reads them for every later measurement. Advance
 * answers ASCII from a table filled at construction and other code points from a cache that
 * MeasureAdvance fills, after FaceFor has picked the face. These const lookups write to the caches
 * without locking.
 */
#include "engine/gfx/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/log/Log.h"

namespace engine {
namespace {
// Metrics are measured once at this pixel size and divided by it: an advance of 64 px is stored as
// 0.5 em and gives 10 at size 20.
constexpr int kMetricSize = 128;

const char* const kFolders[] = {"/usr/share/fonts/truetype/lato", "/usr/share/fonts/truetype/dejavu",
                                "/usr/share/fonts/truetype", "/usr/local/share/fonts"};

struct BoldPair {
    const char* regular;
    const char* bold;
};
// The heavier face that <b> and the bold style use.
constexpr BoldPair kBoldFaces[] = {
    {"Lato-Thin", "Lato-Regular"}, {"Lato-Light", "Lato-Bold"},     {"Lato-Regular", "Lato-Bold"},
    {"Lato-Medium", "Lato-Bold"},  {"Lato-Semibold", "Lato-Black"}, {"Lato-Bold", "Lato-Black"},
    {"Lato-Heavy", "Lato-Black"},  {"Lato-Black", "Lato-Black"},    {"DejaVuSans", "DejaVuSans-Bold"}};

// A name with a slash is taken as a complete path and skips the folder search. Otherwise the
// folders are tried in order and the first hit wins; empty means nothing was found.
std::string FindFile(const std::string& name) {
    std::error_code ec;
    if (name.find('/') != std::string::npos) return std::filesystem::exists(name, ec) ? name : std::string();
    for (const char* folder : kFolders) {
        const std::filesystem::path p = std::filesystem::path(folder) / (name + ".ttf");
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

// A name outside the table is its own bold face, so bold text then looks like regular text.
std::string BoldName(const std::string& name) {
    for (const BoldPair& p : kBoldFaces)
        if (name == p.regular) return p.bold;
    return name;
}

// The static keeps the first outcome, so a failed start of SDL_ttf is not tried again.
bool EnsureTtf() {
    static const bool ok = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ok;
}

std::map<std::string, std::unique_ptr<Font>>& Registry() {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}
}  // namespace

// The map owns each font through a pointer, so addresses handed out stay valid as more fonts are
// added. Plain new is used because make_unique cannot reach the private constructor.
Font* Font::Get(const std::string& name) {
    auto& fonts = Registry();
    auto it = fonts.find(name);
    if (it == fonts.end()) it = fonts.emplace(name, std::unique_ptr<Font>(new Font(name))).first;
    return it->second.get();
}

Font::Font(std::string name) : name_(std::move(name)) {
    if (EnsureTtf()) {
        path_ = FindFile(name_);
        boldPath_ = FindFile(BoldName(name_));
        // Only a missing regular file triggers the fallback, and it replaces both paths so that
        // the two weights come from one family.
        const bool dejavu = path_.empty();
        if (dejavu) {
            path_ = FindFile("DejaVuSans");
            boldPath_ = FindFile("DejaVuSans-Bold");
        }
        // Without a bold file the regular one serves both weights; when both are empty they stay
        // empty and Handle returns nullptr.
        if (boldPath_.empty()) boldPath_ = path_;
        if (!path_.empty() && dejavu) Log::Warning("Font " + name_ + " not found; using " + path_);
    }
    if (path_.empty()) Log::Warning("Font " + name_ + " not found; text uses fixed metrics");
    // Without a handle the per-em defaults of the fields stand.
    if (TTF_Font* f = Handle(kMetricSize, false)) {
        lineHeight_ = static_cast<float>(TTF_FontLineSkip(f)) / kMetricSize;
        ascent_ = static_cast<float>(TTF_FontAscent(f)) / kMetricSize;
        // Starts at the ascent and rises to the tallest accented capital of either weight. With an
        // ascent of 126 px and a capital reaching 134, the line ascent becomes 134 / 128, about
        // 1.05 em.
        int top = TTF_FontAscent(f);
        for (int bold = 0; bold < 2; ++bold)
            if (TTF_Font* face = Handle(kMetricSize, bold != 0))
                for (uint32_t c : {0xC1u, 0xC9u, 0xCDu, 0xD1u, 0xD3u, 0xDAu, 0xDCu}) {
                    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
                    if (TTF_GlyphMetrics32(face, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
                        top = std::max(top, maxy);
                }
        lineAscent_ = static_cast<float>(top) / kMetricSize;
    }
    lineAscent_ = std::max(lineAscent_, ascent_);
    for (int bold = 0; bold < 2; ++bold)
        for (uint32_t c = 0; c < 128; ++c) asciiAdvance_[bold][c] = MeasureAdvance(c, bold != 0);
}

Font::~Font() {
    // Failed opens are stored as nullptr and must be skipped here.
    for (auto& [key, handle] : handles_)
        if (handle) TTF_CloseFont(handle);
}

_TTF_Font* Font::EmojiHandle() {
    // One handle is shared by all fonts and opened on first use; a missing file is remembered as
    // nullptr.
    static TTF_Font* emoji = [] {
        TTF_Font* f = nullptr;
        if (EnsureTtf()) {
            const std::string file = FindFile("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
            if (!file.empty()) f = TTF_OpenFont(file.c_str(), kEmojiStrike);
        }
        return f;
    }();
    return emoji;
}

// The typeface's own glyph wins; the emoji font is used only for a code point the typeface lacks
// and the emoji font has. If neither has it the answer is Own.
Font::Face Font::FaceFor(uint32_t codepoint, bool bold) const {
    if (codepoint < 128) return Face::Own;
    // Zero-width joiner, text and emoji presentation selectors, skin-tone modifiers' carriers.
    if (codepoint == 0x200D || codepoint == 0xFE0E || codepoint == 0xFE0F) return Face::Invisible;
    // The weight sits above the 32 bits of the code point, so the two never collide: bold U+1F600
    // gives 0x10001F600.
    const uint64_t key = (static_cast<uint64_t>(bold) << 32) | codepoint;
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    Face face = Face::Own;
    TTF_Font* own = Handle(kMetricSize, bold);
    if (!own || !TTF_GlyphIsProvided32(own, codepoint)) {
        TTF_Font* emoji = EmojiHandle();
        if (emoji && TTF_GlyphIsProvided32(emoji, codepoint)) face = Face::Emoji;
    }
    return faces_.emplace(key, face).first->second;
}

float Font::MeasureAdvance(uint32_t codepoint, bool bold) const {
    switch (FaceFor(codepoint, bold)) {
        case Face::Invisible:
            return 0;
        case Face::Emoji: {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            // Emoji metrics come at the strike size, so they are divided by kEmojiStrike rather
            // than kMetricSize.
            if (TTF_GlyphMetrics32(EmojiHandle(), codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0)
                return static_cast<float>(advance) / kEmojiStrike;
            return 1.0f;
        }
        case Face::Own:
            break;
    }
    TTF_Font* f = Handle(kMetricSize, bold);
    // The fixed rule without a file: control characters take no width, everything else half an em.
    if (!f) return codepoint < 32 ? 0.0f : 0.5f;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return 0.5f;
    return static_cast<float>(advance) / kMetricSize;
}

float Font::Advance(uint32_t codepoint, float size, bool bold) const {
    if (codepoint < 128) return asciiAdvance_[bold ? 1 : 0][codepoint] * size;
    const uint64_t key = (static_cast<uint64_t>(bold) << 32) | codepoint;
    auto it = wideAdvances_.find(key);
    if (it == wideAdvances_.end()) it = wideAdvances_.emplace(key, MeasureAdvance(codepoint, bold)).first;
    return it->second * size;
}

// Measured at kMetricSize and scaled: -2 px at 128 becomes -0.5 at size 32. A left code point of 0
// gets no kerning.
float Font::Kerning(uint32_t left, uint32_t right, float size, bool bold) const {
    TTF_Font* f = Handle(kMetricSize, bold);
    if (!f || left == 0) return 0;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, left, right)) / kMetricSize * size;
}

_TTF_Font* Font::Handle(int pixelSize, bool bold) const {
    const std::string& file = path(bold);
    if (file.empty() || pixelSize <= 0) return nullptr;
    const auto key = std::make_pair(pixelSize, bold);
    auto it = handles_.find(key);
    if (it != handles_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
    } else {
        Log::Warning(std::string("Font file could not be opened: ") + file);
    }
    // Failures are cached too, so a file that cannot be opened is tried and logged once per size
    // and weight.
    handles_.emplace(key, f);
    return f;
}

}  // namespace engine
