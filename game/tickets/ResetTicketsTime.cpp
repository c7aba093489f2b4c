#include "game/tickets/ResetTicketsTime.h"

#include "engine/core/Clock.h"
#include "engine/ui/Text.h"
#include "game/tickets/ResetClock.h"

namespace game {

void ResetTicketsTime::SetTimer(int h, int m, int s) {
    hour = h;
    min = m;
    sec = s;
    started = true;
}

void ResetTicketsTime::Update() {
    if (!started) return;
    const std::string text = ResetClock::UntilMidnight(engine::Clock::Now());
    if (timerText) timerText->SetText(text);
    if (playTimerText) playTimerText->SetText(text);
}

}  // namespace game
