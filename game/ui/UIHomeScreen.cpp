#include "game/ui/UIHomeScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UIHomeScreen::Awake() {
    if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    subscribedTo_ = UIHomeScreenManager::Instance();
    if (subscribedTo_) subscribedTo_->OnInitialize.Add<&UIHomeScreen::Initialize>(this);
}

void UIHomeScreen::OnDestroy() {
    if (subscribedTo_ && UIHomeScreenManager::Instance() == subscribedTo_) {
        subscribedTo_->OnInitialize.Remove<&UIHomeScreen::Initialize>(this);
        subscribedTo_->RemoveHomeScreen(this);
    }
}

void UIHomeScreen::Initialize(UIHomeScreenManager* sender) { sender->AddHomeScreen(this); }

void UIHomeScreen::SetCanvasGroupState(bool interactable, bool blocksRaycasts, float alpha) {
    if (!canvasGroup) return;
    canvasGroup->interactable = interactable;
    canvasGroup->blocksRaycasts = blocksRaycasts;
    canvasGroup->alpha = alpha;
}

}  // namespace game
