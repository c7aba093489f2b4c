/*
 * Runs a clip on its own clock, advanced in Update by unscaled frame time, while the device merely
 * makes the sound. Play starts both, and Stop clears both. Update also passes on gain changes from
 * volume, mute or the mixer group.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

float AudioSource::EffectiveGain() const {
    if (mute) return 0;
    const float group = outputAudioMixerGroup ? outputAudioMixerGroup->gain() : 1;
    return std::clamp(volume, 0.0f, 1.0f) * group;
}

void AudioSource::Play() {
    if (!gameObject() || !gameObject()->activeInHierarchy() || !enabled()) {
        Log::Warning("Audio: cannot play a disabled audio source");
        return;
    }
    if (!clip) return;
    // Stopping first matters because voice_ is overwritten below, and the old sound could then no
    // longer be stopped.
    Stop();
    AudioDevice::Open();
    appliedGain_ = EffectiveGain();
    voice_ = AudioDevice::Play(clip->chunk(), loop, appliedGain_);
    time_ = 0;
    playing_ = loop || clip->length() > 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !gameObject() || !gameObject()->activeInHierarchy()) return;
    AudioDevice::Open();
    AudioDevice::Play(oneShot->chunk(), false, EffectiveGain() * std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::Stop() {
    AudioDevice::Stop(voice_);
    voice_ = {};
    playing_ = false;
    time_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (!playing_ || !clip) return;
    time_ += Time::unscaledDeltaTime();
    const float length = clip->length();
    if (time_ >= length) {
        // An empty looping clip must end here, or the subtraction below would never finish.
        // Otherwise the excess carries over: 2.1 s into a 2 s loop becomes 0.1.
        if (!loop || length <= 0) {
            Stop();
            return;
        }
        while (time_ >= length) time_ -= length;
    }
    const float gain = EffectiveGain();
    if (gain != appliedGain_) {
        appliedGain_ = gain;
        AudioDevice::SetGain(voice_, gain);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
