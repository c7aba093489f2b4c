/*
 * Works out the rectangle an image covers, first fitted to the sprite's aspect and then cut to the
 * fill share, and draws it as a plain shape or as a textured quad.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/gfx/DrawList.h"

namespace engine {
namespace {
Color Gray(Color c) {
    // The weights add up to 1, so white stays white; alpha is kept.
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {y, y, y, c.a};
}
}  // namespace

Rect Image::DrawnRect() const {
    Rect r = transform()->rect();
    if (preserveAspect && sprite && !sprite->empty() && r.width > 0 && r.height > 0) {
        const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and x moves
        // by 50 to centre it.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * f;
            // Filling 0.25 of a width of 200 from the right gives w = 50 and moves x by 150.
            if (fillOrigin == 1) r.x += r.width - w;
            r.width = w;
        } else {
            const float h = r.height * f;
            if (fillOrigin == 1) r.y += r.height - h;
            r.height = h;
        }
    }
    return r;
}

void Image::Draw(DrawList& list, const DrawState& state) const {
    const Rect full = transform()->rect();
    const Rect r = DrawnRect();
    if (r.width <= 0 || r.height <= 0) return;
    const bool gray = material == Material::Grayscale;
    const Color c = DrawColor(state.alpha);
    if (!sprite || sprite->empty()) {
        list.FillRect(state.localToDevice, r, gray ? Gray(c) : c, cornerRadius);
        return;
    }
    Rect uv{0, 0, 1, 1};
    // The picture is cropped by the fill, not squeezed. A quarter filled from the bottom has its
    // top at 0.25 of the height, so v starts at 1 - 0.25 = 0.75 and spans 0.25.
    if (type == Type::Filled && full.width > 0 && full.height > 0 && !preserveAspect) {
        // The uv rectangle counts from the picture's top-left; local y grows upwards.
        uv = {(r.x - full.x) / full.width, 1 - (r.yMax() - full.y) / full.height, r.width / full.width,
              r.height / full.height};
    }
    list.DrawTexture(state.localToDevice, r, sprite, uv, c, gray);
}

}  // namespace engine
