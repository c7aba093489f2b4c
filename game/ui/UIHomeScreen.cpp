/*
 * Enters a tab screen in the home manager's list when the manager raises OnInitialize, and sets
 * its canvas group's visibility and input together. homeManager must be set before Awake, which
 * makes the connection.
 */
#include "game/ui/UIHomeScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UIHomeScreen::Awake() {
    if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    ERR_FAIL_NULL(homeManager);
    initialize_ = homeManager->OnInitialize.Connect<&UIHomeScreen::Initialize>(this);
}

void UIHomeScreen::Initialize(UIHomeScreenManager* sender) {
    sender->AddHomeScreen(this);
    // Undoes the entry when the screen is destroyed, unless the manager is already gone.
    registration_ =
        engine::ScopedConnection(engine::Guard(sender, [sender, this] { sender->RemoveHomeScreen(this); }));
}

void UIHomeScreen::SetCanvasGroupState(bool interactable, bool blocksRaycasts, float alpha) {
    ERR_FAIL_NULL(canvasGroup);
    canvasGroup->interactable = interactable;
    canvasGroup->blocksRaycasts = blocksRaycasts;
    canvasGroup->alpha = alpha;
}

}  // namespace game
