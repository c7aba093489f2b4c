#pragma once
// Runs a screen's own actions: one list when the component is created, one on its first frame.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace game {

class ExecuteLevelStart : public engine::Component {
  public:
    engine::ActionList<> onAwake;
    engine::ActionList<> onStart;

    void Awake() override { onAwake.Invoke(); }
    void Start() override { onStart.Invoke(); }
};

}  // namespace game
