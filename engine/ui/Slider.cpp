/*
 * Turns a pointer position into a value and the value into anchors. Press and drag go through
 * SetFromScreen, which finds the pointer's share of the track and passes it on to SetValue. Each
 * store is clamped and then redraws the fill and handle, so they show the stored value and not the
 * raw pointer position.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp needs its limits in order, so a minValue above maxValue is sorted here.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also works for reversed limits: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compares stored values, so a drag that stays within one whole-number step notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::Start() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight;
    if (fillRect) {
        fillRect->SetAnchors({0, 0}, horizontal ? Vector2{n, 1} : Vector2{1, n});
    }
    if (handleRect) {
        // Both anchors sit at n along the slide axis, so the handle moves without being stretched
        // that way.
        handleRect->SetAnchors(horizontal ? Vector2{n, 0} : Vector2{0, n},
                               horizontal ? Vector2{n, 1} : Vector2{1, n});
    }
}

void Slider::SetFromScreen(Vector2 screen) {
    // The track is the area the handle (or the fill) moves in.
    const Transform* track = handleRect && handleRect->parent() ? handleRect->parent()
                             : fillRect && fillRect->parent()   ? fillRect->parent()
                                                                : transform();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, screen, nullptr, &local)) return;
    const Rect r = track->rect();
    const bool horizontal = direction == Direction::LeftToRight;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0) return;
    // Subtracting the rectangle's edge makes the position count from the start of the track: with
    // r.x -100 and a width of 200, a local x of -50 gives 0.25.
    const float n = std::clamp(((horizontal ? local.x - r.x : local.y - r.y)) / length, 0.0f, 1.0f);
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base runs first, so the pressed state is set before value listeners are invoked.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnBeginDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

}  // namespace engine
