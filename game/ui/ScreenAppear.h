#pragma once
// Fades a screen in on its first frame (in-out quadratic, real time) and keeps it from taking input
// until it is fully shown: with the event system's rule that a click needs a press begun while its
// control could act, no tap that began before the screen appeared (the second tap of a double tap
// on the button that opened it) reaches it.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class ScreenAppear : public engine::Component {
  public:
    engine::CanvasGroup* group = nullptr;
    float duration = 0.4f;
    engine::ActionList<> shown;  // the screen is fully shown and takes input

    [[nodiscard]] bool appeared() const { return appeared_; }

    void Awake() override;
    void Start() override;

  private:
    engine::TweenPtr tween_;
    bool appeared_ = false;
};

}  // namespace game
