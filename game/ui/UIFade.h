#pragma once
// The fade shared by screens and pop-ups: in-out quadratic, on real time (a paused or slowed game
// still fades). Opening runs openEvent, makes the group transparent and active, then fades it in;
// closing makes it opaque, fades it out and, when that fade completes, runs closeEvent and
// deactivates the group. Closing does not look at the current state: an already closed group fades
// again and runs closeEvent again. The events run only while their owner lives.
#include "engine/core/ActionList.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Component;
}  // namespace engine

namespace game {

class UIFade {
  public:
    // The new fade; nullptr (and nothing done) without a group.
    static engine::TweenPtr Run(const engine::Component* owner, engine::CanvasGroup* group, bool enable,
                                float duration, const engine::ActionList<>& openEvent,
                                const engine::ActionList<>& closeEvent);
};

}  // namespace game
