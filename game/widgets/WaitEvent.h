#pragma once
// A delayed action: WaitFor raises beforeTimer at once and afterTimer after the given seconds of
// game time. Waits may overlap; each ends on its own. They stop if the object is turned off.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace game {

class WaitEvent : public engine::Component {
  public:
    engine::ActionList<> beforeTimer;
    engine::ActionList<> afterTimer;

    void WaitFor(float time);
};

}  // namespace game
