/*
 * Connects a canvas to the UI manager's status event in Awake, after which HideUI switches the
 * canvas on and off until OnDestroy disconnects it.
 */
#include "game/ui/UICanvasHide.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/Canvas.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void UICanvasHide::Awake() {
    if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
    Singleton* context = Singleton::Instance();
    // Without a singleton or a manager nothing is connected, and the canvas changes only if HideUI
    // is called directly.
    if (game::UIManager* manager = context ? context->UIManager() : nullptr)
        status_ = manager->OnChangeUIStatus.Connect([this](UIStatus status) { HideUI(status); });
}

void UICanvasHide::OnDestroy() {
    status_.Disconnect();
}

void UICanvasHide::HideUI(UIStatus status) {
    ERR_FAIL_NULL(canvas);
    if (status == UIStatus::Show)
        canvas->SetEnabled(true);
    else if (status == UIStatus::Hide)
        canvas->SetEnabled(false);
}

}  // namespace game
