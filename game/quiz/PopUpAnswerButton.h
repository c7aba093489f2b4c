#pragma once
// Pops an answer button at a place: jumps there at startSize, grows to enlargeSize (raising
// endPlace when the grow ends), then settles on finalSize. A pop started while one is growing is
// ignored; one started in the settle phase restarts. Idle, the scale is held at finalSize.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class PopUpAnswerButton : public engine::Component {
  public:
    float timer = 1;
    float timerShrink = 1;
    float animSpeed = 4;
    bool canTransition = true;
    engine::Vector3 startSize{0, 0, 1};
    engine::Vector3 enlargeSize{1.1f, 1.1f, 1};
    engine::Vector3 finalSize{1, 1, 1};
    engine::ActionList<> endPlace;

    void StartAnimation(engine::Transform* postionToPop);
    void TransitionAvailable() { canTransition = true; }

    void Awake() override { Idle(); }
    void Start() override { Idle(); }
    void Update() override;

  private:
    void Idle();
};

}  // namespace game
