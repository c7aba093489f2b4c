#pragma once
// Shakes its object's rotation about z (a wrong answer, a refused press).
#include "engine/core/Component.h"

namespace game {

class Shake : public engine::Component {
  public:
    static constexpr float kDuration = 0.5f;

    // Swings of up to shakeStrenght degrees for half a second, then back at rest.
    void ShakeObject(float shakeStrenght);
};

}  // namespace game
