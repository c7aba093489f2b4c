#pragma once
// The safe-area fitter of screens whose bottom may run under the home indicator: like UISafeArea,
// but with scaleY false the bottom anchor stays at 0 and only the top inset is applied.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class SafeArea : public engine::Component {
  public:
    engine::Transform* rectTransform = nullptr;  // its own when none is set
    engine::Rect safeArea;
    engine::Vector2 minAnchor;
    engine::Vector2 maxAnchor;
    float checkTimer = 0;  // kept for layouts that set it; not used
    bool scaleY = true;

    SafeArea() = default;
    SafeArea(const SafeArea&) = delete;
    SafeArea& operator=(const SafeArea&) = delete;

    void ApplySafeArea();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection sizeChanged_;
    engine::ScopedConnection screenChanged_;
    bool applying_ = false;
};

}  // namespace game
