/*
 * Runs a prefab between the engine's BeginBuild and EndBuild and returns the object it built.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    Engine& engine = Engine::Get();
    engine.BeginBuild();
    GameObject* object = prefab(parent);
    engine.EndBuild();
    return object;
}

}  // namespace engine
