#pragma once
// A nudge of a tab button's picture: tinted pure green, it rises 10 units over one run of `timer`
// (game time × speed), then turns white again and drops back. Ready at creation (timer 2,
// transitions allowed); a request during a run is ignored.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace game {

class LateralButtonAnimation : public engine::Component {
  public:
    static constexpr float kRise = 10;

    engine::Image* currentButtonImage = nullptr;
    engine::Vector3 startPos{};
    engine::Vector3 endPos{};
    bool canTransition = true;
    float timer = 2;
    float speed = 4;

    void ButtonAnimation(engine::Image* buttonImage);
    void TransitionAvailable() { canTransition = true; }

    void Update() override;
};

}  // namespace game
