#pragma once
// Slides an answer button in from beyond the right edge of the screen to a target, and back out.
// SlideTrigger is raised when the slide in arrives; SlideTriggerReverse once the slide out is 70 %
// done. A slide out asked for while one runs changes nothing.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class SlideAnswerAnimation : public engine::Component {
  public:
    engine::Transform* endPosition = nullptr;
    engine::Vector3 initialPosition;
    float slideValue = 1;
    float slideValueReverse = 1;
    float animSpeed = 3;
    bool eventTriggered = false;
    engine::ActionList<> SlideTrigger;
    engine::ActionList<> SlideTriggerReverse;

    // Off screen to the right (screen width + 500 in x), idle.
    void StartConfiguration();
    void StartAnimation(engine::Transform* buttonToMove);
    void ReverseAnimation();

    void Awake() override { StartConfiguration(); }
    void Start() override { StartConfiguration(); }
    void Update() override;
};

}  // namespace game
