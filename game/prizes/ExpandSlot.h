#pragma once
// Grows an element from zero height to its full height. On creation the element's size is taken and
// its height set to 0; after StartAnimation the height grows by `speed` (a share of the full height
// per second of game time); the frame after it is full, Continue and then EndExpand are raised.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

class ExpandSlot : public engine::Component {
  public:
    // nullptr: this object's own rectangle.
    engine::Transform* rectTransform = nullptr;
    float speed = 1;
    float initialWidth = 0;
    float initialHeight = 0;
    bool started = false;
    float currentSize = 0;
    engine::ActionList<> Continue;
    engine::ActionList<> EndExpand;

    void Awake() override;
    void Update() override;
    void StartAnimation() { started = true; }
    // Full size at once; raises EndExpand only.
    void Skip();

  private:
    [[nodiscard]] engine::Transform* Element() const;
    void SetHeightShare(float share);
};

}  // namespace game
