/*
 * Follows the first touch once per frame and turns a finished swipe into a tab change. The
 * coroutine calls HandleTouch, which records the starting point and the latest speed; HandleSwipe
 * has SwipeGesture judge them, and SwipeLeft or SwipeRight picks the index that Show passes on to
 * the home manager. Screen and pop-up requests stop or restart the coroutine without counting what
 * is open, so the latest request decides.
 */
#include "game/ui/UISlideMenus.h"

#include <cmath>

#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/SwipeGesture.h"
#include "game/ui/SwipeMenu.h"
#include "game/ui/UIHomeScreen.h"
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

// A valid handle means a watcher is already running, so several close requests in a row start only
// one.
void UISlideMenus::StartSwipe() {
    if (watcher_.valid() || !gameObject()->activeInHierarchy()) return;
    watcher_ = StartCoroutine(Watch());
}

void UISlideMenus::CancelSwipe() {
    if (!watcher_.valid()) return;
    StopCoroutine(watcher_);
    // StartSwipe tests this handle, so it must be empty before a new watcher can start.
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
    if (touch.phase == engine::TouchPhase::Began) {
        touchStart_ = touch.position;
        touchSpeed_ = 0;
        return;
    }
    // Unscaled time keeps the speed true to the finger when game time is slowed or paused. A move
    // of 30 pixels in 0.02 s gives 1500 pixels per second; the value then stays until the next
    // move, so the ending touch still has it.
    const float dt = engine::Time::unscaledDeltaTime();
    if (touch.phase == engine::TouchPhase::Moved && dt > 0) touchSpeed_ = touch.deltaPosition.x / dt;
    if (touch.phase == engine::TouchPhase::Ended) HandleSwipe(touch);
}

void UISlideMenus::HandleSwipe(const engine::Touch& touch) {
    if (pager && pager->HandlesGesture()) return;
    const float units = SwipeGesture::UnitsPerPixel(this);
    const int direction =
        SwipeGesture::Direction((touch.position - touchStart_) * units, touchSpeed_ * units);
    if (direction > 0)
        SwipeRight();
    else if (direction < 0)
        SwipeLeft();
}

// The shown screen is asked first because the tab can change without currentMenu being updated.
// currentMenu is the fallback when no screen is active or its category is not in the list.
int UISlideMenus::ShownIndex() const {
    if (homeManager && homeManager->ActiveScreen)
        for (size_t i = 0; i < menus.size(); ++i)
            if (menus[i] == homeManager->ActiveScreen->Category) return static_cast<int>(i);
    return currentMenu;
}

void UISlideMenus::Show() {
    ERR_FAIL_NULL(homeManager);
    homeManager->ButtonPressed(menus[static_cast<size_t>(currentMenu)]);
}

void UISlideMenus::SwipeRight() {
    const int shown = ShownIndex();
    if (shown <= 0) return;
    currentMenu = shown - 1;
    Show();
}

void UISlideMenus::SwipeLeft() {
    const int shown = ShownIndex();
    // Converting the size to int before subtracting gives -1 for an empty list, so the call
    // returns; unsigned arithmetic would wrap to a huge number.
    if (shown >= static_cast<int>(menus.size()) - 1) return;
    currentMenu = shown + 1;
    Show();
}

void UISlideMenus::SetScreen(ScreenType, bool enable, float) {
    enable ? CancelSwipe() : StartSwipe();
}
void UISlideMenus::SetPopUp(PopUpType, bool enable, float) {
    enable ? CancelSwipe() : StartSwipe();
}

}  // namespace game
