#pragma once
// A prefab is a function that builds an object under a parent and returns it. Instantiate runs it
// as a loaded scene would: every object it built awakens after it returns, parents first.
#include <functional>

#include "engine/core/GameObject.h"

namespace engine {

using Prefab = std::function<GameObject*(Transform*)>;

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
