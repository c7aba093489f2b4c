#pragma once
// A picture that widens and starts over: from its width on the first frame, speed units per
// second of game time (per fixed physics step when cantBePaused, so it moves while the game is
// paused), back to that width on reaching sizeTilReset. Only the width changes.
#include "engine/core/Component.h"

namespace game {

class MovingSprite : public engine::Component {
  public:
    float speed = 1;
    float sizeTilReset = 2000;
    bool cantBePaused = false;

    void Start() override;
    void Update() override;

  private:
    float startingWidth_ = 0;
};

}  // namespace game
