#pragma once
// One tab of the home screen. Registers itself with the home screen manager when initialised (and
// leaves its list when destroyed) and is shown through its fade group (the one set, or the first
// on its own object).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/UIHomeScreenType.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class UIHomeScreenManager;

class UIHomeScreen : public engine::Component {
  public:
    UIHomeScreenType Category = UIHomeScreenType::Menu;
    UIHomeScreenManager* homeManager = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    void Initialize(UIHomeScreenManager* sender);
    void SetCanvasGroupState(bool interactable, bool blocksRaycasts, float alpha);
    void ShowCanvasGroup() { SetCanvasGroupState(true, true, 1); }
    void HideCanvasGroup() { SetCanvasGroupState(false, false, 0); }

    void Awake() override;

  private:
    engine::ScopedConnection initialize_, registration_;
};

}  // namespace game
