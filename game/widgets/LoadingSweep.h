#pragma once
// A shimmer that sweeps from where it was created to endPos's local position once a second,
// forever, jumping back at the end of each sweep. Runs on game time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class LoadingSweep : public engine::Component {
  public:
    engine::Transform* endPos = nullptr;
    float timer = 0;

    void Awake() override;
    void Update() override;

  private:
    engine::Vector3 startPos_{};
};

}  // namespace game
