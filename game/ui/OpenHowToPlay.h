#pragma once
// The how-to-play window: opens by itself the first time the main game's entry is shown
// ("HowsToPlay"), and on demand from a help button.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class OpenHowToPlay : public engine::Component {
  public:
    engine::GameObject* howToPlayText = nullptr;

    // Opens the window only while "HowsToPlay" is 0, then stores 1. Asked for while the screen is
    // still being built (the entry reads cached texts when created, before the pop-up listens to
    // the manager), the opening waits for this component's first frame.
    void OpenOnStart();
    // Shows the Info pop-up and its text; each call moves the text 2 units further back.
    void OpenWindows();

    void Start() override;

  private:
    bool started_ = false;
    bool openPending_ = false;
};

}  // namespace game
