/*
 * Gathers the label's fields into layout settings, lays the text out when an input has changed,
 * and serves drawing, hit tests and measuring from that one result. Layout positions count from
 * the rectangle's bottom-left corner, so its x and y are added for local positions and subtracted
 * for hit tests.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

TextLayoutSettings Text::Settings() const {
    TextLayoutSettings s;
    s.font = font ? font : Font::Default();
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = supportRichText;
    s.bold = fontStyle == FontStyle::Bold;
    s.color = color;
    return s;
}

const TextLayoutResult& Text::layout() const {
    const TextLayoutSettings s = Settings();
    const Vector2 size = transform()->size();
    // The settings are public fields that change without a call, so all inputs are compared by
    // value here. The returned reference is to the cache, whose contents are replaced by the next
    // layout after a change.
    if (!cacheValid_ || !(s == cachedSettings_) || !(size == cachedSize_) || text_ != cachedText_) {
        cache_ = TextLayout::Layout(text_, s, size);
        cachedSettings_ = s;
        cachedSize_ = size;
        cachedText_ = text_;
        cacheValid_ = true;
    }
    return cache_;
}

std::vector<Vector2> Text::characterOrigins() const {
    const Rect r = transform()->rect();
    std::vector<Vector2> out = layout().characterOrigins;
    for (Vector2& p : out) p += {r.x, r.y};
    return out;
}

int Text::FindIntersectingLink(Vector2 screenPoint) const {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(transform(), screenPoint, nullptr, &local))
        return -1;
    const Rect r = transform()->rect();
    const Vector2 p = local - Vector2{r.x, r.y};
    const auto& links = layout().links;
    for (size_t i = 0; i < links.size(); ++i)
        for (const Rect& box : links[i].rects)
            if (box.Contains(p)) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> Text::LinkAt(Vector2 screenPoint) const {
    const int i = FindIntersectingLink(screenPoint);
    if (i < 0) return std::nullopt;
    // The layout is still the cached one that gave the index.
    return layout().links[static_cast<size_t>(i)].id;
}

void Text::Draw(DrawList& list, const DrawState& state) const {
    if (text_.empty()) return;
    const TextLayoutResult& l = layout();
    // The glyph size is rounded to whole pixels and unitsPerPixel makes up for it: 40 units at
    // 1.26 pixels each is 50.4, so 50 pixels of 0.8 units.
    const int pixelSize = static_cast<int>(std::lround(fontSize * state.pixelsPerUnit));
    // Also keeps the division below from having a zero divisor.
    if (pixelSize < 1) return;
    const Font* f = font ? font : Font::Default();
    const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
    const float ascent = f->Ascent(fontSize);
    const Rect r = transform()->rect();
    for (const LaidGlyph& g : l.glyphs) {
        // Tint and alpha are applied while drawing and are not part of the layout settings, so a
        // fade causes no new layout.
        Color c = g.color * stateTint;
        c.a *= state.alpha;
        list.DrawGlyph(state.localToDevice, {r.x + g.origin.x, r.y + g.origin.y + ascent}, unitsPerPixel, f,
                       g.codepoint, pixelSize, g.bold, c);
    }
}

void Text::DrawOverlay(DrawList& list, const DrawState& state) const {
    if (inputOwner) inputOwner->DrawCaret(list, state);
}

}  // namespace engine
