#pragma once
// A scroll view: content moves inside the viewport when dragged or with the wheel, within the
// content's bounds, with inertia after a drag. Vertical and horizontal each can be turned off.
// normalizedPosition 1 is the top (or left) end, 0 the bottom (or right).
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Transform;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Transform* content = nullptr;
    Transform* viewport = nullptr;  // nullptr: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    float scrollSensitivity = 40;     // layout units per wheel step
    ActionList<Vector2> onValueChanged;

    [[nodiscard]] Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    [[nodiscard]] float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);

    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

  private:
    [[nodiscard]] Transform* View() const;
    [[nodiscard]] Vector2 ScreenToViewDelta(Vector2 screenDelta) const;
    void MoveContent(Vector2 delta);
    [[nodiscard]] Vector2 ClampOffset() const;
    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 lastDragDelta_;
};

}  // namespace engine
