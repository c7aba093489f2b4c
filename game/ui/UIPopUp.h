#pragma once
// A pop-up that opens and closes itself when the manager asks for its type. It fades like a
// screen but keeps no handle on its fades: a new fade runs alongside any earlier one on the same
// group. Subscribes when created and unsubscribes when destroyed (if the manager still exists);
// it must sit on an object that is active when the scene is built.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/PopUpType.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class UIPopUp : public engine::Component {
  public:
    PopUpType popupType = PopUpType::PlayChallenge;
    engine::CanvasGroup* screenObj = nullptr;
    engine::ActionList<> openEvent;
    engine::ActionList<> closeEvent;

    void SetScreen(PopUpType type, bool enable, float animDuration);
    void FadeIn(bool enable, float animDuration);
    void CloseScreen();
    void CloseScreenWithoutEvent();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection selection_;
};

}  // namespace game
