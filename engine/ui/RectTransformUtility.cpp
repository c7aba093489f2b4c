/*
 * Maps points and rectangles between a transform's local space and the screen by joining its
 * localToWorld matrix with the root canvas's worldToScreen. Every conversion first looks up that
 * canvas, and each has its own result for when there is none. The matrices are read afresh on each
 * call, so results follow the current layout.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// Accepts null and returns null for it, which lets callers test the canvas before they touch the
// transform.
const Canvas* CanvasOf(const Transform* t) {
    const Canvas* c = t ? t->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    return c ? c->rootCanvas() : nullptr;
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform* rect, Vector2 screenPoint,
                                                              const Camera* /*camera*/, Vector2* localPoint) {
    const Canvas* canvas = CanvasOf(rect);
    // On failure localPoint is left unwritten, so callers must check the result before reading it.
    if (!canvas) return false;
    const Affine2 localToScreen = canvas->worldToScreen() * rect->localToWorld();
    *localPoint = localToScreen.Inverse().Apply(screenPoint);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Transform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    // The test is made in local space, so it stays exact for a rotated rectangle, where
    // ScreenRect's box would also take in the corners outside it.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, &local) &&
           rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* /*camera*/, const Transform* under,
                                                 Vector2 world) {
    const Canvas* canvas = CanvasOf(under);
    // Without a canvas the world point comes back unchanged, with no sign of failure.
    return canvas ? canvas->worldToScreen().Apply(world) : world;
}

Rect RectTransformUtility::ScreenRect(const Transform* rect) {
    const Canvas* canvas = CanvasOf(rect);
    if (!canvas) return {};
    const Affine2 m = canvas->worldToScreen() * rect->localToWorld();
    const Rect r = rect->rect();
    // All four corners are needed because rotation can make any of them the extreme one: a 10 by
    // 10 square turned 45 degrees has a box about 14.1 wide.
    const Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                          m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
