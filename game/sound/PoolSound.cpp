#include "game/sound/PoolSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"

namespace game {

void PoolSound::Start() {
    ERR_FAIL_NULL(objectToPool);
    for (int i = 0; i < amountToPool; ++i) {
        // Turned off inside the builder, so that a source that plays when enabled stays silent.
        engine::GameObject* object = engine::Instantiate(
            [this](engine::Transform* parent) {
                engine::GameObject* built = objectToPool(parent);
                if (built) built->SetActive(false);
                return built;
            },
            transform());
        if (!object) continue;
        pooledObjects.push_back(object);
        // A bare component only to learn when its object is gone.
        alive_.push_back(object->AddComponent<engine::Component>()->lifetimeToken());
    }
}

engine::GameObject* PoolSound::GetPooledObject() const {
    for (size_t i = 0; i < pooledObjects.size() && i < alive_.size(); ++i) {
        if (alive_[i].expired()) continue;
        engine::GameObject* object = pooledObjects[i];
        if (!object->destroyRequested() && !object->activeSelf()) return object;
    }
    return nullptr;
}

void PoolSound::InstanceSound() {
    engine::GameObject* object = GetPooledObject();
    if (!object) return;
    object->SetActive(true);
    auto* source = object->GetComponent<engine::AudioSource>();
    // A source that plays when enabled has just started; playing it again would restart it.
    if (source && !source->isPlaying()) source->Play();
}

}  // namespace game
