#pragma once
// A fade group: alpha, interactable and blocks-input flags for an object and everything under it.
// Alphas multiply down the tree; a group that is not interactable or does not block input turns
// that off for its whole subtree, up to a group that ignores its parents.
#include "engine/core/Component.h"
#include "engine/ui/UiRole.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    CanvasGroup() { AddRole(UiRole::kCanvasGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of enabled groups on the object and its ancestors.
    [[nodiscard]] static float EffectiveAlpha(const GameObject* object);
    // False when an enabled group on the object or an ancestor is not interactable.
    [[nodiscard]] static bool AllowsInteraction(const GameObject* object);
    // False when an enabled group on the object or an ancestor does not block input: such objects
    // are invisible to hit tests.
    [[nodiscard]] static bool AllowsRaycasts(const GameObject* object);
};

}  // namespace engine
