#include "engine/ui/RawImage.h"

#include "engine/gfx/DrawList.h"

namespace engine {

void RawImage::Draw(DrawList& list, const DrawState& state) const {
    const Color c = DrawColor(state.alpha);
    const Rect r = transform()->rect();
    if (!texture || texture->empty()) {
        // An empty raw image shows its colour, as a placeholder for a picture still loading.
        list.FillRect(state.localToDevice, r, c);
        return;
    }
    list.DrawTexture(state.localToDevice, r, texture, uvRect, c);
}

}  // namespace engine
