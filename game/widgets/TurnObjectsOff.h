#pragma once
// Switches a set of objects: hides every one of `objects`, then shows every one of `objectsOn`.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class TurnObjectsOff : public engine::Component {
  public:
    std::vector<engine::GameObject*> objects;
    std::vector<engine::GameObject*> objectsOn;

    void TurnOff();
};

}  // namespace game
