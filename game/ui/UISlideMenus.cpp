#include "game/ui/UISlideMenus.h"

#include <cmath>

#include "engine/core/LayoutLink.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UISlideMenus::OnEnable() {
    if (auto* context = Singleton::Instance(); context && context->UIManager()) {
        screenSelection_ = context->UIManager()->OnScreenSelection.Connect(
            [this](ScreenType type, bool enable, float fade) { SetScreen(type, enable, fade); });
        popUpSelection_ = context->UIManager()->OnPopUpSelection.Connect(
            [this](PopUpType type, bool enable, float fade) { SetPopUp(type, enable, fade); });
    }
    StartSwipe();
}

void UISlideMenus::OnDisable() {
    CancelSwipe();
    screenSelection_.Disconnect();
    popUpSelection_.Disconnect();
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
    ERR_FAIL_NULL(homeManager);
    homeManager->ShowHomeScreen(menus[static_cast<size_t>(currentMenu)]);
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

void UISlideMenus::SetScreen(ScreenType, bool enable, float) {
    enable ? CancelSwipe() : StartSwipe();
}
void UISlideMenus::SetPopUp(PopUpType, bool enable, float) {
    enable ? CancelSwipe() : StartSwipe();
}

}  // namespace game
