/*
 * Connects one pop-up to the manager's selection event: a request passes the type test in
 * SetScreen, and a match hands the fade group and both event lists to UIFade. CloseScreen and
 * CloseScreenWithoutEvent bypass the fade and clear the group's active flag at once.
 */
#include "game/ui/UIPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/UIFade.h"

namespace game {

void UIPopUp::Awake() {
    Singleton* context = Singleton::Instance();
    game::UIManager* manager = context ? context->UIManager() : nullptr;
    if (!manager) {
        // A layout mistake (the context is built after the screens): this one would never open.
        engine::Log::Warning("UIPopUp " + gameObject()->name() + ": no UIManager to listen to");
        return;
    }
    selection_ = manager->OnPopUpSelection.Connect(
        [this](PopUpType type, bool enable, float duration) { SetScreen(type, enable, duration); });
}

void UIPopUp::OnDestroy() {
    selection_.Disconnect();
}

// The event carries requests for other types too, so this test decides who reacts; two pop-ups set
// to the same type both do.
void UIPopUp::SetScreen(PopUpType type, bool enable, float animDuration) {
    if (type == popupType) FadeIn(enable, animDuration);
}

void UIPopUp::FadeIn(bool enable, float animDuration) {
    ERR_FAIL_NULL(screenObj);
    (void)UIFade::Run(this, screenObj, enable, animDuration, openEvent, closeEvent);
}

// The listeners run before the group is deactivated, so closeEvent does not find it already hidden
// by this call.
void UIPopUp::CloseScreen() {
    closeEvent.Invoke();
    CloseScreenWithoutEvent();
}

void UIPopUp::CloseScreenWithoutEvent() {
    if (screenObj) screenObj->gameObject()->SetActive(false);
}

}  // namespace game
