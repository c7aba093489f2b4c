/*
 * Keeps its progress in the rectangle itself: each frame reads the width back, adds a step and
 * writes it.
 */
#include "game/widgets/MovingBg.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
void SetWidth(engine::Transform* t, float width) {
    t->SetSizeDelta({width, t->sizeDelta().y});
}
}  // namespace

void MovingBg::Start() {
    SetWidth(transform(), startingSize);
}

void MovingBg::Update() {
    float width = transform()->sizeDelta().x + speed * engine::Time::fixedDeltaTime();
    // Checked before writing, so the overshooting width is not applied.
    if (width >= kResetWidth) width = startingSize;
    SetWidth(transform(), width);
}

}  // namespace game
