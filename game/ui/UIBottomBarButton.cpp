#include "game/ui/UIBottomBarButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UIBottomBarButton::Awake() {
    subscribedTo_ = UIHomeScreenManager::Instance();
    if (!subscribedTo_) return;
    subscribedTo_->OnInitialize.Add<&UIBottomBarButton::Initialize>(this);
    subscribedTo_->OnShowScreen.Add<&UIBottomBarButton::OnScreenShown>(this);
}

void UIBottomBarButton::OnDestroy() {
    if (subscribedTo_ && UIHomeScreenManager::Instance() == subscribedTo_) {
        subscribedTo_->OnInitialize.Remove<&UIBottomBarButton::Initialize>(this);
        subscribedTo_->OnShowScreen.Remove<&UIBottomBarButton::OnScreenShown>(this);
        subscribedTo_->RemoveHomeButton(this);
    }
}

void UIBottomBarButton::Initialize(UIHomeScreenManager* sender) { sender->AddHomeButton(this); }

void UIBottomBarButton::SelectScreen() { SelectScreen(Category); }

void UIBottomBarButton::SelectScreen(UIHomeScreenType category) {
    if (auto* manager = UIHomeScreenManager::Instance()) manager->ButtonPressed(category);
}

void UIBottomBarButton::OnScreenShown(UIHomeScreen* screen) {
    SetSelected(screen && screen->Category == Category);
}

void UIBottomBarButton::SetSelected(bool selected) {
    selected_ = selected;
    if (selectedMark) selectedMark->SetActive(selected);
    for (engine::Graphic* graphic : tinted)
        if (graphic) graphic->color = selected ? selectedColor : idleColor;
}

}  // namespace game
