/*
 * Moves the object by a timer that runs from 0 to 1, reading endPos afresh each frame, so a target
 * that moves is followed.
 */
#include "game/widgets/LoadingSweep.h"

#include <algorithm>

#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void LoadingSweep::Awake() {
    startPos_ = transform()->localPosition();
}

void LoadingSweep::Update() {
    ERR_FAIL_NULL(endPos);
    timer += engine::Time::deltaTime();
    transform()->SetLocalPosition(
        engine::Vector3::Lerp(startPos_, endPos->localPosition(), std::clamp(timer, 0.0f, 1.0f)));
    if (timer >= 1) {
        // Replaces the end position set just above within the same frame.
        transform()->SetLocalPosition(startPos_);
        timer = 0;
    }
}

}  // namespace game
