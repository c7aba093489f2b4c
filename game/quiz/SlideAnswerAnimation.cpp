/*
 * Keeps two progress values, one per direction, that run from 0 to 1 in Update; 1 means idle.
 * Starting a slide just sets its value to 0, and Update then moves the button and raises the
 * events.
 */
#include "game/quiz/SlideAnswerAnimation.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace game {

void SlideAnswerAnimation::StartConfiguration() {
    engine::Vector3 p = transform()->position();
    // On a screen 1080 wide the button waits at x = 1580, keeping its own y and z.
    p.x = static_cast<float>(engine::Screen::width()) + 500;
    transform()->SetPosition(p);
    initialPosition = p;
    slideValue = 1;
    slideValueReverse = 1;
}

void SlideAnswerAnimation::StartAnimation(engine::Transform* buttonToMove) {
    endPosition = buttonToMove;
    slideValue = 0;
}

void SlideAnswerAnimation::ReverseAnimation() {
    if (slideValueReverse < 1) return;
    slideValueReverse = 0;
    eventTriggered = false;
}

void SlideAnswerAnimation::Update() {
    const float step = engine::Time::deltaTime() * animSpeed;
    // Read every frame, so the slide follows a target that moves; without one the button stays
    // put.
    const engine::Vector3 target = endPosition ? endPosition->position() : initialPosition;
    if (slideValue < 1) {
        // The value may pass 1; the clamp makes the last step land exactly on the target.
        slideValue += step;
        transform()->SetPosition(
            engine::Vector3::Lerp(initialPosition, target, std::clamp(slideValue, 0.0f, 1.0f)));
        if (slideValue >= 1) SlideTrigger.Invoke();
    }
    if (slideValueReverse < 1) {
        slideValueReverse += step;
        transform()->SetPosition(
            engine::Vector3::Lerp(target, initialPosition, std::clamp(slideValueReverse, 0.0f, 1.0f)));
        if (slideValueReverse >= 0.7f && !eventTriggered) {
            eventTriggered = true;
            SlideTriggerReverse.Invoke();
        }
    }
}

}  // namespace game
