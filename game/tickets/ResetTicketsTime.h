#pragma once
// The countdown label of the ticket reset: the time to the next reset ("13h 55m", "30m"), written
// into both labels every frame once SetTimer ran. The reset component hands it the moment it will
// ask for the reset (SetNextReset); until then it counts to the next local midnight.
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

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
    // The local moment of the next reset.
    void SetNextReset(engine::DateTime moment) {
        nextReset = moment;
        hasNextReset = true;
    }
    engine::DateTime nextReset;
    bool hasNextReset = false;
    void Update() override;
};

}  // namespace game
