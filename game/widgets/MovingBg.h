#pragma once
// A background that widens slowly and starts over: from startingSize, speed units per fixed
// physics step (the same amount every frame, whatever its duration), back to startingSize on
// reaching kResetWidth. Only the width of the rectangle changes.
#include "engine/core/Component.h"

namespace game {

class MovingBg : public engine::Component {
  public:
    static constexpr float kResetWidth = 2500;

    float speed = 1;
    float startingSize = 1200;

    void Start() override;
    void Update() override;
};

}  // namespace game
