#pragma once
// Binds a callback to a component's life: Guard(this, fn) returns a callable that does nothing
// once the component was destroyed. For replies, downloads, timers and other threads' results.
#include <memory>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

template <class F>
[[nodiscard]] auto Guard(const Component* owner, F fn) {
    return [token = owner->lifetimeToken(), fn = std::move(fn)](auto&&... args) mutable {
        if (!token.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
