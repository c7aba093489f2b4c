/*
 * Reads the width back from the rectangle each frame and adds a step, so outside changes to the
 * width carry on from there.
 */
#include "game/widgets/MovingSprite.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void MovingSprite::Start() {
    // Taken once; every reset returns here.
    startingWidth_ = transform()->sizeDelta().x;
}

void MovingSprite::Update() {
    const float step = cantBePaused ? engine::Time::fixedDeltaTime() : engine::Time::deltaTime();
    float width = transform()->sizeDelta().x + speed * step;
    if (width >= sizeTilReset) width = startingWidth_;
    transform()->SetSizeDelta({width, transform()->sizeDelta().y});
}

}  // namespace game
