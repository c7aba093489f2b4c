/*
 * Recomputes the scale each frame, so a resized screen or changed camera is followed without any
 * event.
 */
#include "game/widgets/ScaleToFillScreen.h"

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"

namespace game {

void ScaleToFillScreen::Update() {
    engine::Camera* camera = cam ? cam : engine::Camera::main();
    if (!camera || engine::Screen::height() <= 0) return;
    const float size = camera->orthographicSize;
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // Orthographic size 5 on a 1920 × 1080 screen gives about 17.78 by 10.
    transform()->SetLocalScale({2 * size * aspect, 2 * size, 1});
}

}  // namespace game
