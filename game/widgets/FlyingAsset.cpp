/*
 * Flies from the place held at StartFlying to the target's current position, read again each frame
 * so that a moving target is still reached. StartFlying arms the flight; Update advances it and,
 * at progress 1, switches the objects' active flags.
 */
#include "game/widgets/FlyingAsset.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void FlyingAsset::StartFlying(engine::Transform* endPosition, engine::Transform* lastTicketTrans) {
    if (!endPosition) return;
    startPos = transform()->position();
    endPos = endPosition;
    lastTicket = lastTicketTrans;
    timer = 0;
    // A second flight of the same object starts from the beginning, not already landed.
    lerpSpd = 0;
    started = true;
}

void FlyingAsset::Update() {
    if (!started || !endPos) return;
    timer += engine::Time::deltaTime();
    // With speed 5 and frames of 0.05 s, progress goes 0.25, 0.75, 1.5, so the flight lands on the
    // third frame.
    lerpSpd += timer * speed;
    if (lerpSpd < 1) {
        transform()->SetPosition(engine::Vector3::Lerp(startPos, endPos->position(), lerpSpd));
        return;
    }
    // Cleared on landing, so the object does not land again if it is shown later without a new
    // StartFlying.
    started = false;
    endPos->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
    if (lastTicket) lastTicket->gameObject()->SetActive(true);
}

}  // namespace game
