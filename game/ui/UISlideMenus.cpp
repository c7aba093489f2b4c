#include "game/ui/UISlideMenus.h"

#include <cmath>

#include "game/core/Singleton.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/core/UIManager.h"

namespace game {

void UISlideMenus::OnEnable() {
    if (auto* context = Singleton::Instance()) manager_ = context->UIManager();
    if (manager_) {
        manager_->OnScreenSelection.Add<&UISlideMenus::SetScreen>(this);
        manager_->OnPopUpSelection.Add<&UISlideMenus::SetPopUp>(this);
    }
    StartSwipe();
}

void UISlideMenus::OnDisable() {
    CancelSwipe();
    if (manager_) {
        manager_->OnScreenSelection.Remove<&UISlideMenus::SetScreen>(this);
        manager_->OnPopUpSelection.Remove<&UISlideMenus::SetPopUp>(this);
        manager_ = nullptr;
    }
}

void UISlideMenus::StartSwipe() {
    if (watcher_.valid() || !gameObject()->activeInHierarchy()) return;
    watcher_ = StartCoroutine(Watch());
}

void UISlideMenus::CancelSwipe() {
    if (!watcher_.valid()) return;
    StopCoroutine(watcher_);
    watcher_ = {};
}

engine::Task UISlideMenus::Watch() {
    for (;;) {
        HandleTouch();
        co_await engine::NextFrame{};
    }
}

void UISlideMenus::HandleTouch() {
    if (engine::Input::touchCount() < 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Ended) HandleSwipe(touch);
}

void UISlideMenus::HandleSwipe(const engine::Touch& touch) {
    const float dx = touch.deltaPosition.x;
    const float dy = touch.deltaPosition.y;
    if (!(std::fabs(dx) > std::fabs(dy))) return;
    if (dx >= 0.3f)
        SwipeRight();
    else if (dx <= -0.3f)
        SwipeLeft();
}

void UISlideMenus::Show() {
    if (auto* manager = UIHomeScreenManager::Instance()) manager->ShowHomeScreen(menus[static_cast<size_t>(currentMenu)]);
}

void UISlideMenus::SwipeRight() {
    if (currentMenu <= 0) return;
    --currentMenu;
    Show();
}

void UISlideMenus::SwipeLeft() {
    if (currentMenu >= static_cast<int>(menus.size()) - 1) return;
    ++currentMenu;
    Show();
}

void UISlideMenus::SetScreen(ScreenType, bool enable, float) { enable ? CancelSwipe() : StartSwipe(); }
void UISlideMenus::SetPopUp(PopUpType, bool enable, float) { enable ? CancelSwipe() : StartSwipe(); }

}  // namespace game
