/*
 * Plays the nudge in two steps: ButtonAnimation records the rest and raised positions and blocks
 * further requests, then Update moves the picture while timer is below 1 and restores it one frame
 * after the run is full.
 */
#include "game/widgets/LateralButtonAnimation.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

void LateralButtonAnimation::ButtonAnimation(engine::Image* buttonImage) {
    if (!canTransition || !buttonImage) return;
    currentButtonImage = buttonImage;
    startPos = buttonImage->transform()->localPosition();
    endPos = startPos + engine::Vector3{0, kRise, 0};
    timer = 0;
    canTransition = false;
}

void LateralButtonAnimation::Update() {
    if (!currentButtonImage) return;
    engine::Transform* picture = currentButtonImage->transform();
    if (timer < 1) {
        currentButtonImage->color = engine::Color{0, 1, 0, 1};
        timer += engine::Time::deltaTime() * speed;
        // With speed 4 and frames of 0.1 s, timer goes 0.4, 0.8, 1.2, and the clamp holds the last
        // at endPos.
        picture->SetLocalPosition(engine::Vector3::Lerp(startPos, endPos, std::clamp(timer, 0.0f, 1.0f)));
    } else if (!canTransition) {
        currentButtonImage->color = engine::Color{1, 1, 1, 1};
        picture->SetLocalPosition(startPos);
        canTransition = true;
    }
}

}  // namespace game
