/*
 * Polls the source each frame and raises the end event once per arming; a missing source counts as
 * silent.
 */
#include "game/sound/WhenMuteSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

void WhenMuteSound::Awake() {
    if (!mainSource) mainSource = gameObject()->GetComponent<engine::AudioSource>();
}

void WhenMuteSound::PlaySound() {
    ended = false;
    if (mainSource) mainSource->Play();
}

void WhenMuteSound::Update() {
    if (ended || (mainSource && mainSource->isPlaying())) return;
    // Set before the event, so that a handler calling PlaySound leaves the player armed again.
    ended = true;
    endedEvent.Invoke();
}

}  // namespace game
