/*
 * Runs one screen's fades on request from the manager and keeps the handle of the latest in
 * fadeTween. A request passes the type test in SetScreen and reaches FadeIn, which gives UIFade
 * the group and both event lists. The two direct close methods skip that path and change the
 * active flag themselves.
 */
#include "game/ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/UIFade.h"

namespace game {

void UIScreen::Awake() {
    Singleton* context = Singleton::Instance();
    game::UIManager* manager = context ? context->UIManager() : nullptr;
    if (!manager) {
        // A layout mistake (the context is built after the screens): this one would never open.
        engine::Log::Warning("UIScreen " + gameObject()->name() + ": no UIManager to listen to");
        return;
    }
    selection_ = manager->OnScreenSelection.Connect(
        [this](ScreenType type, bool enable, float duration) { SetScreen(type, enable, duration); });
}

void UIScreen::OnDestroy() {
    selection_.Disconnect();
}

// A request for another type is ignored, so opening another screen does not close this one; that
// takes a request of its own with enable false.
void UIScreen::SetScreen(ScreenType type, bool enable, float animDuration) {
    if (type == screenType) FadeIn(enable, animDuration);
}

void UIScreen::FadeIn(bool enable, float animDuration) {
    ERR_FAIL_NULL(screenObj);
    // The old fade must stop before the new one starts, or both would drive the same group. The
    // handle is empty before the first fade.
    if (fadeTween) fadeTween->Kill();
    fadeTween = UIFade::Run(this, screenObj, enable, animDuration, openEvent, closeEvent);
}

void UIScreen::CloseScreen() {
    closeEvent.Invoke();
    CloseScreenWithoutEvent();
}

void UIScreen::CloseScreenWithoutEvent() {
    if (screenObj) screenObj->gameObject()->SetActive(false);
}

}  // namespace game
