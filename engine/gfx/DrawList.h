#pragma once
// What a frame of UI draws, in device pixels (origin top-left, y down), independent of any back
// end: filled and rounded rectangles, pictures and glyphs in drawing order, each with its colour
// already multiplied by its fade groups' alpha and an optional clip rectangle.
// Every command carries `xf`, the map from its own box to device pixels: for fills and pictures
// the box is the unit square (u right, v down), for glyphs it is the glyph bitmap in pixels; so a
// rotated or scaled element is a transformed box and a plain one has b == c == 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/core/Transform.h"

namespace engine {

class Font;

struct DeviceRect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool Intersects(const DeviceRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    [[nodiscard]] DeviceRect Intersect(const DeviceRect& o) const;
    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const DeviceRect&) const = default;
};

struct DrawCommand {
    enum class Kind : uint8_t { Fill, Texture, Glyph };
    Kind kind = Kind::Fill;
    bool grayscale = false;
    int clip = -1;                           // index into DrawList::clips, -1 for none
    Affine2 xf;                              // box to device
    Vector2 size;                            // device extent of the box along its two axes (Fill, Texture)
    float radius = 0;                        // corner radius in device pixels (Fill)
    Color color;                             // tint, alpha included
    std::shared_ptr<const Texture> texture;  // Texture
    uint64_t revision = 0;                   // the texture's revision when the command was made
    Rect uv{0, 0, 1, 1};                     // part of the texture, 0..1 from its top-left corner
    const Font* font = nullptr;              // Glyph
    uint32_t codepoint = 0;
    int pixelSize = 0;
    bool bold = false;

    [[nodiscard]] bool axisAligned() const { return xf.b == 0 && xf.c == 0 && xf.a > 0 && xf.d > 0; }
    // Device bounding box of the box; glyphs need their bitmap size.
    [[nodiscard]] DeviceRect Bounds(Vector2 boxSize = {1, 1}) const;
    // Paints the same pixels: every field alike, the same picture at the same revision.
    [[nodiscard]] bool operator==(const DrawCommand& o) const;
};

class DrawList {
  public:
    std::vector<DrawCommand> commands;
    std::vector<DeviceRect> clips;
    int currentClip = -1;
    DeviceRect viewport;  // the target's full area

    void Clear(DeviceRect target);
    // True when painting this list gives the same picture as painting `o`: what lets a renderer
    // skip a frame in which nothing drawn changed.
    [[nodiscard]] bool SamePicture(const DrawList& o) const {
        return viewport == o.viewport && clips == o.clips && commands == o.commands;
    }

    // Helpers for graphics: `m` maps the graphic's local space (y up) to device pixels (y down).
    // Commands wholly outside the viewport or the current clip are dropped.
    void FillRect(const Affine2& m, Rect local, Color color, float localRadius = 0);
    void DrawTexture(const Affine2& m, Rect local, std::shared_ptr<const Texture> texture, Rect uv,
                     Color color, bool grayscale = false);
    // A glyph whose bitmap's top-left corner is at `localTopLeft`; `unitsPerPixel` is the layout
    // size of one bitmap pixel (the font size over the pixel size).
    void DrawGlyph(const Affine2& m, Vector2 localTopLeft, float unitsPerPixel, const Font* font,
                   uint32_t codepoint, int pixelSize, bool bold, Color color);
    // Clips what follows to the device bounds of the local rectangle, intersected with the current
    // clip; returns the previous clip to restore with PopClip.
    int PushClip(const Affine2& m, Rect local);
    void PopClip(int previous) { currentClip = previous; }
    [[nodiscard]] const DeviceRect* CurrentClipRect() const {
        return currentClip < 0 ? nullptr : &clips[static_cast<size_t>(currentClip)];
    }

  private:
    [[nodiscard]] bool Visible(const DeviceRect& r) const;
};

}  // namespace engine
