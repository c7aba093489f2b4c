/*
 * Runs the two phases one after the other: Begin zeroes both progresses, and Update fills timer
 * first, touching timerShrink only from the following frame.
 */
#include "game/widgets/TwoPhaseScale.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TwoPhaseScale::Begin() {
    transform()->SetLocalScale(startSize);
    timer = 0;
    timerShrink = 0;
}

void TwoPhaseScale::Update() {
    const float step = engine::Time::deltaTime() * animSpeed;
    if (timer < 1) {
        timer += step;
        transform()->SetLocalScale(
            engine::Vector3::Lerp(startSize, enlargeSize, std::clamp(timer, 0.0f, 1.0f)));
    } else if (timerShrink < 1) {
        timerShrink += step;
        transform()->SetLocalScale(
            engine::Vector3::Lerp(enlargeSize, finalSize, std::clamp(timerShrink, 0.0f, 1.0f)));
        if (timerShrink >= 1 && raiseEnd_) {
            // Cleared before the call, so a handler that starts a new run can set it again.
            raiseEnd_ = false;
            End.Invoke();
        }
    }
}

}  // namespace game
