#pragma once
// Fits its own rectangle to the screen's safe area, vertically only: the anchors span the full
// width and the safe area's height (the horizontal insets are not applied). In landscape-right
// it fills its parent. Applied when created, whenever its rectangle changes size and whenever the
// screen changes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class UISafeArea : public engine::Component {
  public:
    engine::Transform* rectTransform = nullptr;  // its own when none is set
    engine::Rect safeArea;                       // screen pixels, as last read
    engine::Vector2 minAnchor;
    engine::Vector2 maxAnchor;

    UISafeArea() = default;
    UISafeArea(const UISafeArea&) = delete;
    UISafeArea& operator=(const UISafeArea&) = delete;

    // Reads the screen's safe area into `area` and returns its anchors as fractions of the screen.
    static void ReadSafeArea(engine::Rect& area, engine::Vector2& min, engine::Vector2& max);
    // True in the orientation where the fitters give up the safe area and fill the parent.
    [[nodiscard]] static bool FillsParent();

    void ApplySafeArea();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection sizeChanged_;
    engine::ScopedConnection screenChanged_;
    bool applying_ = false;  // setting the anchors resizes the rectangle, which would re-enter
};

}  // namespace game
