#pragma once
// A full screen that opens and closes itself when the manager asks for its type. Its open or
// closed state is the active flag of its fade group. A new fade stops the running one where it
// is, without completing it (so a close interrupted by an open never runs closeEvent).
// Subscribes when created and unsubscribes when destroyed; it must sit on an object that is active
// when the scene is built (the fade group may be that object, or a child that starts closed).
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/core/ScreenType.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class UIScreen : public engine::Component {
  public:
    ScreenType screenType = ScreenType::Register;
    engine::CanvasGroup* screenObj = nullptr;
    engine::ActionList<> openEvent;
    engine::ActionList<> closeEvent;
    engine::TweenPtr fadeTween;

    // The manager's selection: fades when `type` is this screen's own.
    void SetScreen(ScreenType type, bool enable, float animDuration);
    void FadeIn(bool enable, float animDuration);
    // At once, without a fade: runs closeEvent, then deactivates the group.
    void CloseScreen();
    void CloseScreenWithoutEvent();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection selection_;
};

}  // namespace game
