#pragma once
// Raises the game notifications on demand; its operations are bound to controls by the layouts.
#include "engine/core/Component.h"

namespace game {

class RefreshUI : public engine::Component {
  public:
    // Title data, then user data, then the display.
    void RefreshUi();
    void RefreshUserData();
    void RefreshTitleData();
};

}  // namespace game
