#pragma once
// Picks what the screen scaler fits: the width on screens narrower than the reference resolution's
// proportions (match 0), the height otherwise (match 1). Applied when created, whenever its
// rectangle changes size and whenever the screen changes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class CanvasScaler;
class Transform;
}  // namespace engine

namespace game {

class UICanvasScalerMatch : public engine::Component {
  public:
    engine::CanvasScaler* canvasScaler = nullptr;  // the one on this object when none is set
    engine::Transform* rectTransform = nullptr;    // its own when none is set

    UICanvasScalerMatch() = default;
    UICanvasScalerMatch(const UICanvasScalerMatch&) = delete;
    UICanvasScalerMatch& operator=(const UICanvasScalerMatch&) = delete;

    void Apply();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection sizeChanged_;
    engine::ScopedConnection screenChanged_;
};

}  // namespace game
