#pragma once
#include "engine/core/GameObject.h"

namespace engine {

template <class H>
H* EventSystem::FindHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled() || c->destroyRequested()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
        }
    }
    return nullptr;
}

}  // namespace engine
