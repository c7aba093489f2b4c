/*
 * Slides a marker between two transforms with a timer that runs from 0 to 1. StartAnimation sets
 * the target and locks out further requests; Update advances the timer and, at 1, unlocks and
 * makes the target the next starting point. Both positions are read again each frame, so the slide
 * follows buttons that move.
 */
#include "game/widgets/ButtonSelectionAnimation.h"

#include <algorithm>

#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void ButtonSelectionAnimation::Place() {
    ERR_FAIL_NULL(selection);
    ERR_FAIL_NULL(mainMenuSelection);
    selection->SetPosition(mainMenuSelection->position());
    // The first move starts from the marker itself, so each frame blends from where it has already
    // got to: steps of 0.25 and 0.5 bring it to 0.25, then 0.625 of the way.
    previousSelection = selection;
    currentSelection = mainMenuSelection;
    canTransition = true;
}

void ButtonSelectionAnimation::StartAnimation(engine::Transform* buttonToMove) {
    if (!canTransition || !buttonToMove) return;
    currentSelection = buttonToMove;
    timer = 0;
    canTransition = false;
}

void ButtonSelectionAnimation::Update() {
    if (!selection || !previousSelection || !currentSelection || timer >= 1) return;
    // At the default animSpeed of 4 a slide takes a quarter of a second.
    timer += engine::Time::deltaTime() * animSpeed;
    const float t = std::clamp(timer, 0.0f, 1.0f);
    selection->SetPosition(
        engine::Vector3::Lerp(previousSelection->position(), currentSelection->position(), t));
    if (timer >= 1) {
        canTransition = true;
        previousSelection = currentSelection;
    }
}

}  // namespace game
