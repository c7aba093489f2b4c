/*
 * Records draw commands for a renderer instead of drawing. Each draw call drops invisible input,
 * maps the unit square or glyph pixels to device space, culls against the viewport and current
 * clip, and appends a command. Commands refer to their clip by index into clips, so both lists
 * belong together and Clear empties both before a new recording.
 */
#include "engine/gfx/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Maps the unit square (u right, v down) onto a local rectangle (y up).
Affine2 UnitToLocal(Rect r) {
    // For a rectangle at (10, 20) sized 100 by 50, (0, 0) maps to the top left (10, 70) and (1, 1)
    // to the bottom right (110, 20).
    return {r.width, 0, 0, -r.height, r.x, r.y + r.height};
}
}  // namespace

DeviceRect DeviceRect::Intersect(const DeviceRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that do not meet give zero width or height, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// All four corners are needed, since under rotation any of them can be the extreme one.
DeviceRect DrawCommand::Bounds(Vector2 box) const {
    const Vector2 p[4] = {xf.Apply({0, 0}), xf.Apply({box.x, 0}), xf.Apply({box.x, box.y}),
                          xf.Apply({0, box.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Compares floats exactly, so the slightest movement counts as a change. The revision makes
// commands differ when the same texture has new pixels.
bool DrawCommand::operator==(const DrawCommand& o) const {
    const auto sameMap = [](const Affine2& p, const Affine2& q) {
        return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
    };
    return kind == o.kind && grayscale == o.grayscale && clip == o.clip && sameMap(xf, o.xf) &&
           size == o.size && radius == o.radius && color == o.color && texture == o.texture &&
           revision == o.revision && uv == o.uv && font == o.font && codepoint == o.codepoint &&
           pixelSize == o.pixelSize && bold == o.bold;
}

void DrawList::Clear(DeviceRect target) {
    commands.clear();
    clips.clear();
    currentClip = -1;
    viewport = target;
}

bool DrawList::Visible(const DeviceRect& r) const {
    if (!r.Intersects(viewport)) return false;
    if (const DeviceRect* clip = CurrentClipRect()) return r.Intersects(*clip);
    return true;
}

void DrawList::FillRect(const Affine2& m, Rect local, Color color, float localRadius) {
    if (color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.xf = m * UnitToLocal(local);
    if (!Visible(c.Bounds())) return;
    // The columns of the map are the mapped sides, so their lengths are the device width and
    // height even when rotated.
    c.size = {Vector2{c.xf.a, c.xf.b}.magnitude(), Vector2{c.xf.c, c.xf.d}.magnitude()};
    const float unit = Vector2{m.a, m.b}.magnitude();
    // The radius scales with the x axis of m and is capped at half the shorter side: 15 on a 40 by
    // 20 box becomes 10.
    c.radius = std::min(localRadius * unit, std::min(c.size.x, c.size.y) / 2);
    c.color = color;
    c.clip = currentClip;
    commands.push_back(std::move(c));
}

void DrawList::DrawTexture(const Affine2& m, Rect local, std::shared_ptr<const Texture> texture, Rect uv,
                           Color color, bool grayscale) {
    if (!texture || texture->empty() || color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.xf = m * UnitToLocal(local);
    if (!Visible(c.Bounds())) return;
    c.size = {Vector2{c.xf.a, c.xf.b}.magnitude(), Vector2{c.xf.c, c.xf.d}.magnitude()};
    // Must be read before the move on the next line empties the pointer.
    c.revision = texture->revision;
    c.texture = std::move(texture);
    c.uv = uv;
    c.color = color;
    c.grayscale = grayscale;
    c.clip = currentClip;
    commands.push_back(std::move(c));
}

void DrawList::DrawGlyph(const Affine2& m, Vector2 localTopLeft, float unitsPerPixel, const Font* font,
                         uint32_t codepoint, int pixelSize, bool bold, Color color) {
    if (color.a <= 0 || pixelSize <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Glyph;
    // Glyph pixels run downwards from the top left, hence the negative y scale.
    c.xf = m * Affine2{unitsPerPixel, 0, 0, -unitsPerPixel, localTopLeft.x, localTopLeft.y};
    // The box is used only for culling: size 20 is tested as a square of 30 pixels.
    const float box = static_cast<float>(pixelSize) * 1.5f;
    if (!Visible(c.Bounds({box, box}))) return;
    c.font = font;
    c.codepoint = codepoint;
    c.pixelSize = pixelSize;
    c.bold = bold;
    c.color = color;
    c.clip = currentClip;
    commands.push_back(std::move(c));
}

// A rotated rectangle clips by its bounding box. Nested clips can only narrow, and the returned
// index lets the caller restore the outer clip. Entries stay in the list because recorded commands
// still point to them.
int DrawList::PushClip(const Affine2& m, Rect local) {
    DrawCommand probe;
    probe.xf = m * UnitToLocal(local);
    DeviceRect r = probe.Bounds();
    if (const DeviceRect* clip = CurrentClipRect()) r = r.Intersect(*clip);
    const int previous = currentClip;
    clips.push_back(r);
    currentClip = static_cast<int>(clips.size()) - 1;
    return previous;
}

}  // namespace engine
