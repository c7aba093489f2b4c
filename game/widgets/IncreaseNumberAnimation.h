#pragma once
// A label that counts up to a target (the score parts and the total). Each frame the progress
// `currentSize` grows by game time × speed and the label shows target × progress (clamped to 1)
// with no decimals, so the target itself shows in the last counting frame; the frame after,
// EndScore is raised and the progress returns to 0. Skip shows the target at once and raises
// nothing.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class IncreaseNumberAnimation : public engine::Component {
  public:
    engine::Text* number = nullptr;
    float speed = 1;
    float increaseBy = 0;
    bool started = false;
    float currentSize = 0;
    engine::ActionList<> EndScore;

    void SetValue(float value) { increaseBy = value; }
    void StartAnimation() { started = true; }
    void Skip();

    void Update() override;

  private:
    void Show(float value);
};

}  // namespace game
