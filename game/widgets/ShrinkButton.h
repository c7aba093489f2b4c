#pragma once
// The two-phase scale that raises End each time it completes. Idle when created and on its first
// frame, leaving the scale as it is.
#include "game/widgets/TwoPhaseScale.h"

namespace game {

class ShrinkButton : public TwoPhaseScale {
  public:
    void StartAnimation();
    // Idle: both progresses 1; the scale is left alone.
    void StartConfiguration();

    void Awake() override { StartConfiguration(); }
    void Start() override { StartConfiguration(); }
};

}  // namespace game
