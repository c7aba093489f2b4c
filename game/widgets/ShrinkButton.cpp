/*
 * Sets raiseEnd_ for a single run; the base clears it on completion.
 */
#include "game/widgets/ShrinkButton.h"

namespace game {

void ShrinkButton::StartAnimation() {
    Begin();
    raiseEnd_ = true;
}

void ShrinkButton::StartConfiguration() {
    timer = 1;
    timerShrink = 1;
    raiseEnd_ = false;
}

}  // namespace game
