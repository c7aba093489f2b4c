/*
 * Awake hides and locks the group before the first frame, and Start fades it in, unlocking it
 * before listeners hear that the screen is shown.
 */
#include "game/ui/ScreenAppear.h"

#include "engine/core/Guard.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void ScreenAppear::Awake() {
    if (!group) return;
    group->alpha = 0;
    group->interactable = false;
}

void ScreenAppear::Start() {
    // With nothing to fade, the screen counts as shown at once, so listeners still get their
    // signal.
    if (!group) {
        appeared_ = true;
        shown.Invoke();
        return;
    }
    tween_ = engine::Tweens::Fade(group, 1, duration);
    tween_->SetEase(engine::Ease::InOutQuad).SetRealTime();
    tween_->OnComplete(engine::Guard(this, [this] {
        group->interactable = true;
        appeared_ = true;
        shown.Invoke();
    }));
}

}  // namespace game
