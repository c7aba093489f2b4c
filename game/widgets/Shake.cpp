/*
 * Hands the whole shake to one tween on its transform.
 */
#include "game/widgets/Shake.h"

#include "engine/tween/Tweens.h"

namespace game {

void Shake::ShakeObject(float shakeStrenght) {
    engine::Tweens::ShakeRotationZ(transform(), kDuration, shakeStrenght);
}

}  // namespace game
