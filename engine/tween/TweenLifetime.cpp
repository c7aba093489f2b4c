/*
 * Hands out the lifetime token of a link component that later tweens of the same object find
 * again.
 */
#include "engine/tween/TweenLifetime.h"

#include "engine/core/GameObject.h"

namespace engine {

std::weak_ptr<void> TweenLifetime::Of(GameObject* object) {
    auto* link = object->GetComponent<TweenLifetime>();
    if (!link) link = object->AddComponent<TweenLifetime>();
    return link->lifetimeToken();
}

}  // namespace engine
