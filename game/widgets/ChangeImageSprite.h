#pragma once
// Kept for the layouts that bind it to controls; changing the picture has no effect.
#include "engine/core/Component.h"

namespace game {

class ChangeImageSprite : public engine::Component {
  public:
    void ChangeSprite() {}
};

}  // namespace game
