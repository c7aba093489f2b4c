#pragma once
// Attached to a control: opens or closes the screens of one type through the manager, with a
// 0.1 s fade. Does nothing while there is no manager.
#include "engine/core/Component.h"
#include "game/core/ScreenType.h"

namespace game {

class UIScreenSelector : public engine::Component {
  public:
    static constexpr float kFade = 0.1f;

    ScreenType screenType = ScreenType::Register;

    void OpenScreen();
    void CloseScreen();
};

}  // namespace game
