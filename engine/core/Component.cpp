/*
 * Passes a component's enable changes and coroutine calls on to the Engine, which delivers the
 * hooks and holds the scheduler. The component keeps its own flags, and its game object decides
 * whether it is active.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::destroyRequested() const {
    return destroyRequested_ || (gameObject_ && gameObject_->destroyRequested());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake just the flag changes; AwakenComponent reads it later and decides on OnEnable
    // then.
    if (!awakened_ || destroyed_) return;
    if (enabled)
        Engine::Get().EnableComponent(this);
    else
        Engine::Get().DisableComponent(this);
}

CoroutineHandle Component::StartCoroutine(Task task) {
    // enabled_ is not checked, so a disabled component on an active object can still start
    // coroutines.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (gameObject_ ? gameObject_->name() : std::string()) + "' is inactive");
        return {};
    }
    return Engine::Get().coroutines().Start(this, std::move(task));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    Engine::Get().coroutines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Engine::Get().coroutines().StopAll(this);
}

}  // namespace engine
