/*
 * Moves a content transform inside a view by drag, wheel and leftover speed. These go through
 * MoveContent, which applies the move, corrects it with ClampOffset and reports the new position.
 * Dragging also builds up a velocity, which LateUpdate spends after the drag ends. Content and
 * view are compared in the view's local space, so the content has to be a direct child of the
 * view.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {
struct Bounds {
    Vector2 min, max;
};
// The content's rectangle in its parent's (the view's) local space.
Bounds ContentBounds(const Transform* content) {
    const Vector2 p = content->localPosition().xy();
    const Rect r = content->rect();
    return {p + Vector2{r.x, r.y}, p + Vector2{r.xMax(), r.yMax()}};
}
}  // namespace

Transform* ScrollRect::View() const {
    return viewport ? viewport : transform();
}

Vector2 ScrollRect::ClampOffset() const {
    // The move that brings the content back inside the view: top-aligned (left-aligned) when it
    // is smaller than the view, otherwise no gap at either end.
    if (!content) return {};
    const Rect v = View()->rect();
    const Bounds c = ContentBounds(content);
    Vector2 d;
    // With a view of 0..100, content at 10..210 gives -10 and content at -120..80 gives 20,
    // closing the gap in each case. Content 40 long with alignMax has its upper edge moved to 100.
    auto axis = [](float cMin, float cMax, float vMin, float vMax, bool alignMax) {
        if (cMax - cMin <= vMax - vMin) return alignMax ? vMax - cMax : vMin - cMin;
        if (cMin > vMin) return vMin - cMin;
        if (cMax < vMax) return vMax - cMax;
        return 0.0f;
    };
    if (horizontal) d.x = axis(c.min.x, c.max.x, v.x, v.xMax(), false);
    if (vertical) d.y = axis(c.min.y, c.max.y, v.y, v.yMax(), true);
    return d;
}

void ScrollRect::MoveContent(Vector2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta == Vector2{}) return;
    content->SetAnchoredPosition(content->anchoredPosition() + delta);
    const Vector2 fix = ClampOffset();
    if (fix != Vector2{}) {
        content->SetAnchoredPosition(content->anchoredPosition() + fix);
        // Only the axis that hit an end loses its speed, so the other keeps gliding.
        if (fix.x != 0) velocity_.x = 0;
        if (fix.y != 0) velocity_.y = 0;
    }
    onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

Vector2 ScrollRect::ScreenToViewDelta(Vector2 screenDelta) const {
    // Converting two points and subtracting cancels the view's position, leaving the delta in its
    // local units.
    Vector2 a, b;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), {0, 0}, nullptr, &a) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), screenDelta, nullptr, &b))
        return screenDelta;
    return b - a;
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 0;
    const Rect v = View()->rect();
    const Bounds c = ContentBounds(content);
    // The distance the content can travel. For a view 100 high and content 300 high it is 200: a
    // content bottom 200 below the view's gives 1, level bottoms give 0. Content that fits counts
    // as being at the top.
    const float range = (c.max.y - c.min.y) - v.height;
    if (range <= 0) return 1;
    return std::clamp((v.y - c.min.y) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!content) return;
    const Rect v = View()->rect();
    const Bounds c = ContentBounds(content);
    const float range = (c.max.y - c.min.y) - v.height;
    if (range <= 0) return;
    // Inverse of verticalNormalizedPosition: 0.25 with a range of 200 puts the content's bottom 50
    // below the view's. The velocity is kept, so a running glide goes on from here.
    const float wantMin = v.y - std::clamp(value, 0.0f, 1.0f) * range;
    content->SetAnchoredPosition(content->anchoredPosition() + Vector2{0, wantMin - c.min.y});
    onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

void ScrollRect::OnBeginDrag(PointerEventData& /*e*/) {
    dragging_ = true;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    const Vector2 d = ScreenToViewDelta(e.delta);
    MoveContent(d);
    const float dt = Time::unscaledDeltaTime();
    // Averages the old velocity with this frame's, so one uneven frame does not decide the release
    // speed: from rest, 10 units in 0.02 s is 500 and stores 250.
    if (dt > 0) velocity_ = Vector2::Lerp(velocity_, d / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    velocity_ = {};
    // The sign is turned: a positive wheel y moves the content down, towards its top end.
    MoveContent({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    // Content that changed size (a list filled in) is brought back inside the view.
    const Vector2 fix = ClampOffset();
    // Set directly and not through MoveContent, so this correction does not invoke onValueChanged.
    // It also runs during a drag.
    if (fix != Vector2{}) content->SetAnchoredPosition(content->anchoredPosition() + fix);
    if (dragging_ || !inertia) return;
    const float dt = Time::unscaledDeltaTime();
    if (velocity_.magnitude() < 1 || dt <= 0) {
        velocity_ = {};
        return;
    }
    // The power makes the slowing independent of frame rate: two frames of 0.5 s multiply to the
    // same 0.135 as one of 1 s.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    MoveContent(velocity_ * dt);
}

}  // namespace engine
