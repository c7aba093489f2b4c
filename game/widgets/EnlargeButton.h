#pragma once
// A press feedback: grows to enlargeSize and settles on finalSize. Idle when created and on its
// first frame, at startSize. Only StartAnimation raises End.
#include "game/widgets/TwoPhaseScale.h"

namespace game {

class EnlargeButton : public TwoPhaseScale {
  public:
    void StartAnimation();
    void StartAnimationWithoutEvent();
    // Idle: both progresses 1 and the scale at startSize.
    void StartConfiguration();

    void Awake() override { StartConfiguration(); }
    void Start() override { StartConfiguration(); }
};

}  // namespace game
