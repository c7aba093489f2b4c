/*
 * Lists a scene's root objects and moves their ownership in and out of the scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    // The pointers are a non-owning snapshot; later changes to the roots do not show in it.
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
    // With three roots, index 1 inserts before the second, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(std::move(root));
    else
        roots_.insert(roots_.begin() + index, std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const std::unique_ptr<GameObject>& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the object. An object
    // that is not a root here gives null.
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace engine
