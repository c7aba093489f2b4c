#pragma once
// The one rule for a sideways swipe between the home tabs, shared by the drag pager and the swipe
// detector, in design units (the canvas's 1080-wide space, whatever the window's size): a swipe is
// a mostly horizontal movement of at least kDistance, or a flick of at least kFlickDistance at
// kFlickSpeed or faster. Smaller movements (a finger's drift) are no swipe.
#include "engine/core/Math.h"

namespace engine {
class Component;
}

namespace game {

class SwipeGesture {
  public:
    static constexpr float kDistance = 240;
    static constexpr float kFlickDistance = 60;
    static constexpr float kFlickSpeed = 1200;  // design units per second

    // -1 for a swipe towards the left (the next tab), +1 towards the right (the previous tab), 0 for
    // none. `moved` is the whole movement, `speed` the horizontal speed at the end.
    [[nodiscard]] static int Direction(engine::Vector2 moved, float speed);
    // Design units per screen pixel under the component's canvas; 1 outside a canvas.
    [[nodiscard]] static float UnitsPerPixel(const engine::Component* under);
};

}  // namespace game
