#pragma once
// Turns its object about z without end, rotationSpeed degrees per second of game time.
#include "engine/core/Component.h"

namespace game {

class ConstantRotation : public engine::Component {
  public:
    float rotationSpeed = 90;

    void Update() override;
};

}  // namespace game
