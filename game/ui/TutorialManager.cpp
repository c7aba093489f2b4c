/*
 * Pages through the tutorial by switching the current panel off and its neighbour on. Start either
 * switches the whole object off, when the seen flag is stored, or shows the panel at
 * currentPanelIndex. ShowPanel also wires that panel's buttons, which lead to NextPanel,
 * PreviousPanel or EndTutorial. The two page turns share the isTransitioning lock, released by a
 * coroutine after a short wait.
 */
#include "game/ui/TutorialManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/core/PrefsKeys.h"

namespace game {

void TutorialManager::Start() {
    if (prefs::Get(prefs::kTutorialSeen) == 1) {
        gameObject()->SetActive(false);
        return;
    }
    ShowPanel(currentPanelIndex);
}

// Gives nullptr for an index outside the list, and an entry may itself be null, so callers test
// the result in both cases.
engine::GameObject* TutorialManager::Panel(int index) const {
    if (index < 0 || index >= static_cast<int>(tutorialPanels.size())) return nullptr;
    return tutorialPanels[static_cast<size_t>(index)];
}

void TutorialManager::ShowPanel(int panelIndex) {
    auto* panel = Panel(panelIndex);
    if (!panel) return;
    panel->SetActive(true);
    AssignButtonListeners(panelIndex);
}

engine::Button* TutorialManager::FindButtonInPanel(engine::GameObject* panel, const std::string& buttonName) {
    if (!panel) return nullptr;
    for (auto* button : panel->GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject()->name() == buttonName) return button;
    return nullptr;
}

void TutorialManager::AssignButtonListeners(int panelIndex) {
    auto* panel = Panel(panelIndex);
    auto bind = [](engine::Button* button, auto bindOne) {
        // A panel may lack a button; the others are still wired.
        if (!button) return;
        // A panel is wired again each time it is shown, so without clearing, paging back and forth
        // would pile up copies of the same listener.
        button->onClick.RemoveAllListeners();
        bindOne(button);
    };
    bind(FindButtonInPanel(panel, kNextButton),
         [this](engine::Button* b) { b->onClick.AddListener<&TutorialManager::NextPanel>(this); });
    bind(FindButtonInPanel(panel, kExitButton),
         [this](engine::Button* b) { b->onClick.AddListener<&TutorialManager::EndTutorial>(this); });
    if (panelIndex >= 1)
        bind(FindButtonInPanel(panel, kBackButton),
             [this](engine::Button* b) { b->onClick.AddListener<&TutorialManager::PreviousPanel>(this); });
}

void TutorialManager::BeginTransition() {
    isTransitioning = true;
    StartCoroutine(ResetAfterDelay());
}

engine::Task TutorialManager::ResetAfterDelay() {
    co_await engine::WaitForSeconds{kTransitionSeconds};
    ResetTransition();
}

void TutorialManager::NextPanel() {
    if (isTransitioning) return;
    BeginTransition();
    // With three panels, indexes 0 and 1 move on and index 2 ends the tutorial. The cast to int
    // matters for an empty list: the limit becomes -1 instead of wrapping round, so the tutorial
    // ends.
    if (currentPanelIndex < static_cast<int>(tutorialPanels.size()) - 1) {
        if (auto* panel = Panel(currentPanelIndex)) panel->SetActive(false);
        ++currentPanelIndex;
        ShowPanel(currentPanelIndex);
    } else {
        EndTutorial();
    }
}

void TutorialManager::PreviousPanel() {
    if (isTransitioning) return;
    BeginTransition();
    // On the first panel nothing moves, though the lock has already been taken for the usual
    // delay.
    if (currentPanelIndex > 0) {
        if (auto* panel = Panel(currentPanelIndex)) panel->SetActive(false);
        --currentPanelIndex;
        ShowPanel(currentPanelIndex);
    }
}

// Does not look at the turn lock, so the exit button works even right after a page turn.
void TutorialManager::EndTutorial() {
    prefs::Set(prefs::kTutorialSeen, 1);
    engine::PlayerPrefs::Save();
    gameObject()->SetActive(false);
}

}  // namespace game
