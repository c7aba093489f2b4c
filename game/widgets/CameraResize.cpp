/*
 * Visible width is proportional to orthographic size times aspect, so at half the reference aspect
 * the size doubles; this happens once, in Awake, and later aspect changes are not followed.
 */
#include "game/widgets/CameraResize.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"

namespace game {

void CameraResize::Awake() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera) return;
    const float aspect = camera->aspect();
    if (aspect > 0 && aspect < kReferenceAspect)
        camera->orthographicSize = camera->orthographicSize * kReferenceAspect / aspect;
}

}  // namespace game
