#pragma once
// Fits the design width on screens narrower than the reference aspect: when created, a camera
// whose aspect (width / height) is below kReferenceAspect gets its orthographic size multiplied
// by kReferenceAspect / aspect. Wider screens are left alone. Uses the camera on its own object.
#include "engine/core/Component.h"

namespace game {

class CameraResize : public engine::Component {
  public:
    static constexpr float kReferenceAspect = 1.778455f;

    void Awake() override;
};

}  // namespace game
