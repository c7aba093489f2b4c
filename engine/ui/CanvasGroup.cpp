/*
 * Answers three questions about an object by walking from it up through its ancestors.
 * EnabledGroup hides disabled groups, so neither their flags nor their ignoreParentGroups count.
 * The two yes-or-no checks end at the first refusal, while alpha keeps multiplying.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
const CanvasGroup* EnabledGroup(const GameObject* o) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    return g && g->enabled() ? g : nullptr;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1;
    for (const GameObject* o = object; o; o = o->parent())
        if (const CanvasGroup* g = EnabledGroup(o)) {
            alpha *= g->alpha;
            // Tested after the group's own alpha is applied: 0.5 under a parent of 0.5 gives 0.25,
            // or 0.5 when the inner group ignores its parents.
            if (g->ignoreParentGroups) break;
        }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (const CanvasGroup* g = EnabledGroup(o)) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (const CanvasGroup* g = EnabledGroup(o)) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

}  // namespace engine
