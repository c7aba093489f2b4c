#pragma once
// The first-time tutorial of the home screen: panels paged through once. Each panel's buttons are
// found by name ("Siguiente (Button)", "Salir (Button)", from the second panel "Volver Atras
// (Button)"); a page turn locks further turns for 0.1 s. Ending it stores "TutorialSeen" = 1.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
class Button;
}  // namespace engine

namespace game {

class TutorialManager : public engine::Component {
  public:
    static constexpr const char* kNextButton = "Siguiente (Button)";
    static constexpr const char* kExitButton = "Salir (Button)";
    static constexpr const char* kBackButton = "Volver Atras (Button)";
    static constexpr float kTransitionSeconds = 0.1f;

    std::vector<engine::GameObject*> tutorialPanels;
    int currentPanelIndex = 0;
    bool isTransitioning = false;

    void Start() override;

    void ShowPanel(int panelIndex);
    void NextPanel();
    void PreviousPanel();
    void EndTutorial();
    void AssignButtonListeners(int panelIndex);
    // The first button of that name inside the panel, hidden ones included, in the panel's order.
    [[nodiscard]] static engine::Button* FindButtonInPanel(engine::GameObject* panel,
                                                           const std::string& buttonName);
    void ResetTransition() { isTransitioning = false; }

  private:
    void BeginTransition();
    engine::Task ResetAfterDelay();
    [[nodiscard]] engine::GameObject* Panel(int index) const;
};

}  // namespace game
