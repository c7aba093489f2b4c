/*
 * Turns the current time into countdown text each frame, leaving the arithmetic to ResetClock;
 * SetTimer must run first, as Update does nothing before it, and either label may be absent.
 */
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
    const engine::DateTime now = engine::Clock::Now();
    const std::string text =
        hasNextReset ? ResetClock::Until(now, nextReset) : ResetClock::UntilMidnight(now);
    if (timerText) timerText->SetText(text);
    if (playTimerText) playTimerText->SetText(text);
}

}  // namespace game
