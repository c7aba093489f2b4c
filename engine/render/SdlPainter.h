#pragma once
// Paints a DrawList into an SDL_Renderer (the window's or a software one on a surface), with the
// caches that make it fast: one texture per glyph (font, face, pixel size, code point), one per
// picture (re-uploaded when the picture's revision changes; a grey copy for the grey-scale
// material) and one anti-aliased disc per corner radius for rounded rectangles. Axis-aligned
// commands are plain copies and fills; rotated or scaled ones go through SDL_RenderGeometry.
// Owned by a Renderer; must be destroyed before its SDL_Renderer.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/gfx/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlPainter {
  public:
    // The pixel format of every texture it makes (SDL_PIXELFORMAT_ARGB8888): the window surfaces'
    // own and the one SDL's software blits are fastest in.
    static constexpr uint32_t kFormat = 0x16362004u;
    explicit SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;
    ~SdlPainter();

    void Paint(const DrawList& list);
    // Drops every cached texture (after a device loss or to bound memory).
    void ClearCaches();
    [[nodiscard]] size_t glyphCacheSize() const { return glyphs_.size(); }

  private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        // Where the picture's top-left pixel lies from the pen position on the font's ascent line.
        // SDL_ttf grows a glyph's picture upwards for marks above the ascent (the accent of "É")
        // and leftwards for ink left of the pen ("j"), so it is not always (0, 0).
        int dx = 0, dy = 0;
        bool colour = false;  // an emoji: drawn in its own colours, only faded by the text's alpha
    };
    struct GlyphKey {
        const Font* font;
        uint32_t codepoint;
        int pixelSize;
        bool bold;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const {
            return std::hash<const void*>()(k.font) ^
                   (static_cast<size_t>(k.codepoint) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<size_t>(k.pixelSize) << 40) ^ (k.bold ? 0x5555 : 0);
        }
    };
    struct Picture {
        std::weak_ptr<const Texture> source;
        uint64_t revision = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        SDL_Texture* gray = nullptr;
    };

    void Fill(const DrawCommand& c);
    void RoundedFill(const DrawCommand& c);
    void Copy(const DrawCommand& c, SDL_Texture* texture, int w, int h, Rect uv, Vector2 offset = {});
    const Glyph& GlyphFor(const DrawCommand& c);
    void EmojiGlyph(const DrawCommand& c, Glyph& g);
    SDL_Texture* PictureFor(const DrawCommand& c);
    SDL_Texture* DiscFor(int radius);
    // A texture of RGBA pixels (rows from the top), in kFormat.
    SDL_Texture* Upload(const uint8_t* rgba, int width, int height);
    // Replaces a texture's pixels (the same size) with RGBA ones.
    void Refresh(SDL_Texture* texture, const uint8_t* rgba, int width, int height);
    void SetClip(int clip, const DrawList& list);

    SDL_Renderer* renderer_;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    std::unordered_map<const Texture*, Picture> pictures_;
    std::unordered_map<int, SDL_Texture*> discs_;
    int currentClip_ = -2;
    uint64_t paints_ = 0;
};

}  // namespace engine
