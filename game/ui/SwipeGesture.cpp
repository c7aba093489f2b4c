/*
 * Classifies a finished movement by its direction, length and final speed, and supplies the factor
 * that turns screen pixels into the units its thresholds use.
 */
#include "game/ui/SwipeGesture.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

int SwipeGesture::Direction(engine::Vector2 moved, float speed) {
    const float dx = std::fabs(moved.x);
    if (!(dx > std::fabs(moved.y))) return 0;
    const bool far = dx >= kDistance;
    // The final speed must agree with the movement: 80 to the right at 1500 counts, but at -1500
    // the finger was already returning, so it does not.
    const bool flick =
        dx >= kFlickDistance && std::fabs(speed) >= kFlickSpeed && (speed > 0) == (moved.x > 0);
    if (!far && !flick) return 0;
    return moved.x > 0 ? 1 : -1;
}

float SwipeGesture::UnitsPerPixel(const engine::Component* under) {
    const auto* canvas = under ? under->gameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1;
    return scale > 0 ? 1 / scale : 1;
}

}  // namespace game
