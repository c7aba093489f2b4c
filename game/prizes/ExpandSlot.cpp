/*
 * Animates an element's height as a share of the size measured in Awake, which must run before
 * anything else here scales it. StartAnimation lets Update advance currentSize, and Skip jumps to
 * the end.
 */
#include "game/prizes/ExpandSlot.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

engine::Transform* ExpandSlot::Element() const {
    return rectTransform ? rectTransform : transform();
}

void ExpandSlot::SetHeightShare(float share) {
    Element()->SetSizeDelta({initialWidth, share * initialHeight});
}

void ExpandSlot::Awake() {
    const auto size = Element()->sizeDelta();
    initialWidth = size.x;
    initialHeight = size.y;
    SetHeightShare(0);
}

void ExpandSlot::Update() {
    if (!started) return;
    // At speed 2 with frames of 0.25 s the share goes 0.5, then 1, and the third frame raises the
    // events.
    if (currentSize < 1) {
        currentSize += engine::Time::deltaTime() * speed;
        // The last step may overshoot, for example 0.9 + 0.2, and the clamp keeps the height from
        // exceeding the full size.
        SetHeightShare(std::clamp(currentSize, 0.0f, 1.0f));
        return;
    }
    Continue.Invoke();
    EndExpand.Invoke();
    // Only readies the next run; the element keeps its full height because no size is set here.
    currentSize = 0;
    started = false;
}

void ExpandSlot::Skip() {
    EndExpand.Invoke();
    currentSize = 0;
    started = false;
    SetHeightShare(1);
}

}  // namespace game
