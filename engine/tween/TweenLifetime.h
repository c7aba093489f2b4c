#pragma once
// Attached on demand to an object whose transform is tweened, so that its tweens stop once the
// object is gone. Carries no behaviour of its own.
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class TweenLifetime : public Component {
  public:
    // The lifetime token of the object's TweenLifetime, added when missing.
    [[nodiscard]] static std::weak_ptr<void> Of(GameObject* object);
};

}  // namespace engine
