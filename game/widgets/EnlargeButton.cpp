/*
 * Starts the inherited scaling and sets the end-event flag on each start, so a run does not
 * inherit the previous run's choice.
 */
#include "game/widgets/EnlargeButton.h"

#include "engine/core/Transform.h"

namespace game {

void EnlargeButton::StartAnimation() {
    Begin();
    raiseEnd_ = true;
}

void EnlargeButton::StartAnimationWithoutEvent() {
    Begin();
    raiseEnd_ = false;
}

void EnlargeButton::StartConfiguration() {
    timer = 1;
    timerShrink = 1;
    raiseEnd_ = false;
    transform()->SetLocalScale(startSize);
}

}  // namespace game
