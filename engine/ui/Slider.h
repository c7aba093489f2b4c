#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider: fillRect's
// upper anchor and handleRect's anchors follow the normalised value (left to right).
#include "engine/core/ActionList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Transform;

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
  public:
    enum class Direction { LeftToRight, BottomToTop };

    Transform* fillRect = nullptr;
    Transform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    ActionList<float> onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * v); }

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

  private:
    void SetFromScreen(Vector2 screen);
    void UpdateVisuals();
    [[nodiscard]] float Clamp(float v) const;
    float value_ = 0;
};

}  // namespace engine
