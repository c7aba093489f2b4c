#pragma once
// One look of an image that a control switches between (a lit or unlit volume step, a sound-on or
// muted icon): its picture, or a plain shape when it has none, and its colour.
#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"

namespace game {

struct SpriteLook {
    engine::TexturePtr sprite;
    engine::Color color = engine::Color::white();

    void ApplyTo(engine::Image* image) const {
        if (!image) return;
        image->sprite = sprite;
        image->color = color;
    }
    [[nodiscard]] bool IsShownBy(const engine::Image* image) const {
        return image && image->sprite == sprite && image->color == color;
    }
};

}  // namespace game
