#pragma once
// The marker that slides under the selected tab button. It starts on mainMenuSelection; a request
// made while it is still moving is ignored. Each move advances by game time × animSpeed and
// blends the marker's world position from the previous object to the current one.
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

class ButtonSelectionAnimation : public engine::Component {
  public:
    engine::Transform* selection = nullptr;
    engine::Transform* mainMenuSelection = nullptr;
    engine::Transform* previousSelection = nullptr;
    engine::Transform* currentSelection = nullptr;
    float timer = 1;
    float animSpeed = 4;
    bool canTransition = true;

    void StartAnimation(engine::Transform* buttonToMove);
    void TransitionAvailable() { canTransition = true; }

    void Awake() override { Place(); }
    void Start() override { Place(); }
    void Update() override;

  private:
    void Place();
};

}  // namespace game
