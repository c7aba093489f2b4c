/*
 * Start launches two endless tweens on the same transform, one on rotation and one on scale, so
 * neither overwrites the other's value.
 */
#include "game/widgets/LoadingIcon.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

void LoadingIcon::Start() {
    using engine::Ease;
    using engine::LoopType;
    engine::Tweens::RotateZ(transform(), -360, 2)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    engine::Tweens::Scale(transform(), {1.2f, 1.2f, 1.2f}, 1)
        ->SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

}  // namespace game
