/*
 * Plays a sound either plainly or as a timed sequence run by a coroutine. Both ways go through
 * PlaySound, which puts back the volume captured in Awake. The fade runs as a second coroutine
 * beside TimedPlay; both belong to this component, so stopping its coroutines ends them together.
 */
#include "game/sound/SoundEffect.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"

namespace game {

void SoundEffect::Awake() {
    if (!mainSource) mainSource = gameObject()->GetComponent<engine::AudioSource>();
    if (mainSource) volumeValue = mainSource->volume;
}

void SoundEffect::Update() {
    if (mainSource && mainSource->playOnAwake && !mainSource->isPlaying()) gameObject()->SetActive(false);
}

void SoundEffect::PlaySound() {
    ERR_FAIL_NULL(mainSource);
    mainSource->volume = volumeValue;
    mainSource->Play();
}

void SoundEffect::PlaySoundWithDuration(float duration) {
    gameObject()->SetActive(true);
    // A new play replaces a timed one in progress, which would otherwise cut it short.
    StopAllCoroutines();
    if (duration <= 0) {
        PlaySound();
        return;
    }
    StartCoroutine(TimedPlay(duration));
}

engine::Task SoundEffect::TimedPlay(float duration) {
    PlaySound();
    // With a duration of 2 this waits 1.5 s and the fade takes the last 0.5 s; with 0.3, before is
    // -0.2 and the wait is skipped.
    if (const float before = duration - kFadeSeconds; before > 0) co_await engine::WaitForSeconds{before};
    if (fadeSound && mainSource) StartCoroutine(StartFade(mainSource, kFadeSeconds, 0));
    co_await engine::WaitForSeconds{kFadeSeconds};
    if (mainSource) mainSource->Stop();
    soundAtTheEnd.Invoke();
    gameObject()->SetActive(false);
}

engine::Task SoundEffect::StartFade(engine::AudioSource* source, float duration, float targetVolume) {
    const float start = source->volume;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        // Interpolates from the fixed start, so uneven frames add no drift: from 0.8 to 0 over 0.5
        // s, 0.25 s elapsed gives 0.4. The clamp keeps a long last frame from overshooting.
        source->volume = start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (targetVolume - start);
        co_await engine::NextFrame{};
    }
}

}  // namespace game
