/*
 * Builds a fade tween for a canvas group and returns it; openEvent runs at once, while closeEvent
 * waits for the fade to complete.
 */
#include "game/ui/UIFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// closeEvent is held by reference until the fade ends, so it must live as long as the owner, for
// instance as its member.
engine::TweenPtr UIFade::Run(const engine::Component* owner, engine::CanvasGroup* group, bool enable,
                             float duration, const engine::ActionList<>& openEvent,
                             const engine::ActionList<>& closeEvent) {
    if (!group) return nullptr;
    engine::TweenPtr tween;
    if (enable) {
        openEvent.Invoke();
        // Set before activation, so the group does not appear at its old opacity first.
        group->alpha = 0;
        group->gameObject()->SetActive(true);
        tween = engine::Tweens::Fade(group, 1, duration);
    } else {
        group->alpha = 1;
        tween = engine::Tweens::Fade(group, 0, duration);
        // The fade is bound to the group, so the group is still there when it completes.
        tween->OnComplete(
            [group, close = engine::Guard(owner, [&closeEvent] { closeEvent.Invoke(); })]() mutable {
                // Runs before the deactivation, so listeners still find the group active. If the
                // owner is gone, only the event is skipped.
                close();
                group->gameObject()->SetActive(false);
            });
    }
    tween->SetEase(engine::Ease::InOutQuad).SetRealTime();
    return tween;
}

}  // namespace game
