#pragma once
// A fixed pool of ready sound objects for effects that may overlap: made once, inactive, on the
// pool's first frame, under the pool's own element. An effect takes the first free (inactive)
// object and turns it on; when every object is busy nothing plays, and the pool never grows.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace engine {
class GameObject;
}

namespace game {

class PoolSound : public engine::Component {
  public:
    // Builds one sound object (usually with an AudioSource and a SoundEffect).
    engine::Prefab objectToPool;
    int amountToPool = 5;
    // In creation order.
    std::vector<engine::GameObject*> pooledObjects;

    // The first object that still exists and is inactive; nullptr when all are busy.
    [[nodiscard]] engine::GameObject* GetPooledObject() const;
    // Turns a free object on and plays its source, if it has one.
    void InstanceSound();

    void Start() override;

  private:
    // One per pooled object: expires when that object is destroyed.
    std::vector<std::weak_ptr<void>> alive_;
};

}  // namespace game
