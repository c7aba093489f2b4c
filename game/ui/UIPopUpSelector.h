#pragma once
// Attached to a control: opens or closes the pop-ups of one type through the manager, with a
// 0.1 s fade. Does nothing while there is no manager.
#include "engine/core/Component.h"
#include "game/core/PopUpType.h"

namespace game {

class UIPopUpSelector : public engine::Component {
  public:
    static constexpr float kFade = 0.1f;

    PopUpType type = PopUpType::PlayChallenge;

    void OpenScreen();
    void CloseScreen();
};

}  // namespace game
