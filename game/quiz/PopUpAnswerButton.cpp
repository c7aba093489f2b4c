/*
 * Plays the pop as two phases run by Update: timer drives the grow and timerShrink the settle,
 * each counting from 0 to 1. StartAnimation zeroes both and Idle sets both to 1, which leaves
 * Update holding the final scale.
 */
#include "game/quiz/PopUpAnswerButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void PopUpAnswerButton::Idle() {
    timer = 1;
    timerShrink = 1;
    canTransition = true;
}

void PopUpAnswerButton::StartAnimation(engine::Transform* postionToPop) {
    if (!canTransition) return;
    transform()->SetLocalScale(startSize);
    if (postionToPop) transform()->SetPosition(postionToPop->position());
    timer = 0;
    timerShrink = 0;
    canTransition = false;
}

void PopUpAnswerButton::Update() {
    const float step = engine::Time::deltaTime() * animSpeed;
    if (timer < 1) {
        // With animSpeed at 4 a phase lasts a quarter of a second; the last step can pass 1, hence
        // the clamp below.
        timer += step;
        transform()->SetLocalScale(
            engine::Vector3::Lerp(startSize, enlargeSize, std::clamp(timer, 0.0f, 1.0f)));
        if (timer >= 1) endPlace.Invoke();
    } else if (timerShrink < 1) {
        timerShrink += step;
        transform()->SetLocalScale(
            engine::Vector3::Lerp(enlargeSize, finalSize, std::clamp(timerShrink, 0.0f, 1.0f)));
        canTransition = true;
    } else {
        transform()->SetLocalScale(finalSize);
    }
}

}  // namespace game
