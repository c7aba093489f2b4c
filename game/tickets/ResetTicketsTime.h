#pragma once
// The countdown label of the ticket reset: the time to the next local midnight ("13h 55m", "30m"),
// written into both labels every frame once SetTimer ran.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class ResetTicketsTime : public engine::Component {
public:
    engine::Text* timerText = nullptr;
    engine::Text* playTimerText = nullptr;
    int hour = 0, min = 0, sec = 0;
    bool started = false;

    // Stores the reset's time of day and starts the label.
    void SetTimer(int hour, int min, int sec);
    void Update() override;
};

}  // namespace game
