#pragma once
// A busy indicator: from its first frame it turns round once every 2 s (linear, restarting) and
// pulses its scale to 1.2 and back every second (in-out sine). Both tweens stop with the object.
#include "engine/core/Component.h"

namespace game {

class LoadingIcon : public engine::Component {
  public:
    void Start() override;
};

}  // namespace game
