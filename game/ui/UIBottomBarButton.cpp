#include "game/ui/UIBottomBarButton.h"

#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UIBottomBarButton::Awake() {
    subscribedTo_ = UIHomeScreenManager::Instance();
    if (subscribedTo_) subscribedTo_->OnInitialize.Add<&UIBottomBarButton::Initialize>(this);
}

void UIBottomBarButton::OnDestroy() {
    if (subscribedTo_ && UIHomeScreenManager::Instance() == subscribedTo_) {
        subscribedTo_->OnInitialize.Remove<&UIBottomBarButton::Initialize>(this);
        subscribedTo_->RemoveHomeButton(this);
    }
}

void UIBottomBarButton::Initialize(UIHomeScreenManager* sender) { sender->AddHomeButton(this); }

void UIBottomBarButton::SelectScreen() { SelectScreen(Category); }

void UIBottomBarButton::SelectScreen(UIHomeScreenType category) {
    if (auto* manager = UIHomeScreenManager::Instance()) manager->ButtonPressed(category);
}

}  // namespace game
