/*
 * Scales the turn by frame time, so the rate does not depend on the frame rate; a negative speed
 * turns the other way.
 */
#include "game/widgets/ConstantRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void ConstantRotation::Update() {
    transform()->SetLocalEulerZ(transform()->localEulerZ() + rotationSpeed * engine::Time::deltaTime());
}

}  // namespace game
