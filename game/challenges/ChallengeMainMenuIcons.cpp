/*
 * Shows a cooldown over an icon, with timer as the state behind it. FrameOff sets timer and shows
 * the overlay, Update counts down and hides it when the time is up, and OnApplicationPause takes
 * off the time away. An icon that never got a cooldown has timer 0, so its first Update hides the
 * overlay.
 */
#include "game/challenges/ChallengeMainMenuIcons.h"

#include <cmath>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeCountdown.h"

namespace game {

void ChallengeMainMenuIcons::FrameOn() {
    if (CD) CD->SetActive(false);
}

void ChallengeMainMenuIcons::FrameOff(float time) {
    if (CD) CD->SetActive(true);
    timer = time;
    if (CDText) CDText->SetText(ChallengeCountdown::Format(timer));
}

void ChallengeMainMenuIcons::SetChallengeImage(engine::TexturePtr image) {
    if (challengeImage) {
        // The size must be read before image is moved into the sprite below. A null or empty
        // picture keeps the current size.
        if (image && !image->empty())
            challengeImage->transform()->SetSizeDelta(
                {static_cast<float>(image->width), static_cast<float>(image->height)});
        challengeImage->sprite = std::move(image);
        challengeImage->color = engine::Color::white();
    }
    if (sweep) sweep->SetActive(false);
}

void ChallengeMainMenuIcons::Update() {
    // The overlay is hidden one frame after timer reaches zero, because this branch returns first.
    if (timer > 0) {
        timer -= engine::Time::deltaTime();
        if (CDText) CDText->SetText(ChallengeCountdown::Format(timer));
        return;
    }
    FrameOn();
    if (CDText) CDText->SetText("");
}

void ChallengeMainMenuIcons::OnApplicationPause(bool paused) {
    if (paused) {
        pauseDateTime = engine::Clock::Now();
        return;
    }
    if (pauseDateTime == engine::DateTime()) return;  // resumed without a pause seen
    const double elapsed = (engine::Clock::Now() - pauseDateTime).TotalSeconds();
    // With 100 seconds left, a pause of 40.9 seconds leaves 60. A longer pause can make timer
    // negative, which Update treats as finished.
    if (elapsed > 0) timer -= static_cast<float>(std::floor(elapsed));
}

}  // namespace game
