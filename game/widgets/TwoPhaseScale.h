#pragma once
// Base of the two-phase scale animations: from startSize up (or down) to enlargeSize, then on to
// finalSize. Each phase advances by the frame's game time × animSpeed; `timer` is the grow
// progress and `timerShrink` the shrink progress, both 1 when idle. `End` is raised in the frame
// where the second phase completes, when the derived widget allows it.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class TwoPhaseScale : public engine::Component {
  public:
    engine::Vector3 startSize{1, 1, 1};
    engine::Vector3 enlargeSize{1.2f, 1.2f, 1.2f};
    engine::Vector3 finalSize{1, 1, 1};
    float animSpeed = 1;
    float timer = 1;
    float timerShrink = 1;
    engine::ActionList<> End;

    void Update() override;

  protected:
    // Scale to startSize, both progresses 0.
    void Begin();
    // Whether this run raises End when it completes.
    bool raiseEnd_ = false;
};

}  // namespace game
