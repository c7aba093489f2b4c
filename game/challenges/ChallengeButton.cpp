/*
 * Switches a list button between its available and cooling-down looks, with timer as the deciding
 * state. FrameOff sets timer and the grey look, Update counts down and then applies FrameOn, and
 * OnApplicationPause subtracts the time away. Calling FrameOn while timer is above zero changes
 * the look but does not stop the countdown.
 */
#include "game/challenges/ChallengeButton.h"

#include <cmath>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeCountdown.h"

namespace game {

void ChallengeButton::FrameOn() {
    if (challengeImage) challengeImage->material = engine::Image::Material::Default;
    if (frame) {
        if (frameOn) frame->sprite = frameOn;
        frame->color = frameOnColor;
    }
    if (CD) CD->SetActive(false);
}

void ChallengeButton::FrameOff(float time) {
    if (frame) {
        if (frameOff) frame->sprite = frameOff;
        frame->color = frameOffColor;
    }
    if (challengeImage) challengeImage->material = engine::Image::Material::Grayscale;
    if (CD) CD->SetActive(true);
    timer = time;
    // Written at once, so the overlay does not show an old value until the next Update.
    if (CDText) CDText->SetText(ChallengeCountdown::Format(timer));
}

void ChallengeButton::SetChallengeName(const std::string& name) {
    if (challengeName) challengeName->SetText(name);
}

void ChallengeButton::SetChallengeImage(engine::TexturePtr image) {
    if (challengeImage) {
        challengeImage->sprite = std::move(image);
        challengeImage->color = engine::Color::white();
    }
    if (sweep) sweep->SetActive(false);
}

void ChallengeButton::Update() {
    // The frame that crosses zero still returns here: 0.01 minus 0.02 is negative, which Format
    // shows as "00h 00m". The available look follows on the next frame.
    if (timer > 0) {
        timer -= engine::Time::deltaTime();
        if (CDText) CDText->SetText(ChallengeCountdown::Format(timer));
        return;
    }
    FrameOn();
    if (CDText) CDText->SetText("");
    timeCompleted.Invoke();
}

}  // namespace game

namespace game {

void ChallengeButton::OnApplicationPause(bool paused) {
    if (paused) {
        pauseDateTime = engine::Clock::Now();
        return;
    }
    if (pauseDateTime == engine::DateTime()) return;  // resumed without a pause seen
    const double elapsed = (engine::Clock::Now() - pauseDateTime).TotalSeconds();
    // Whole seconds only: a pause of 90.7 seconds takes off 90. A device clock set back gives a
    // negative elapsed and is ignored, so the cooldown cannot grow.
    if (elapsed > 0 && timer > 0) timer -= static_cast<float>(std::floor(elapsed));
    // Cleared so that a second resume does not subtract the same pause again.
    pauseDateTime = {};
}

}  // namespace game
