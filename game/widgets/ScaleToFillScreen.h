#pragma once
// Full-screen fit for a picture of one world unit per side (the video surface): every frame its
// scale becomes x = 2 * orthographic size * screen width / screen height, y = 2 * orthographic
// size, z = 1, so it covers the camera's whole view.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

class ScaleToFillScreen : public engine::Component {
  public:
    engine::Camera* cam = nullptr;  // nullptr: the main camera at the moment of use

    void Update() override;
};

}  // namespace game
