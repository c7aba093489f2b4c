/*
 * Builds the mixer and its two groups together on first use and hands them out through static
 * accessors. A process reset replaces the whole set, so a reference taken from Mixer must not be
 * kept across one.
 */
#include "game/sound/SoundMixer.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ProcessState.h"

namespace game {

namespace {

// Members initialise in declaration order: mixer must stay first, because both groups are created
// from it.
struct Channels {
    engine::AudioMixer mixer{"Trivolta"};
    engine::AudioMixerGroupPtr music = mixer.CreateGroup("Music", SoundMixer::kMusicVol);
    engine::AudioMixerGroupPtr fx = mixer.CreateGroup("Fx", SoundMixer::kFxVol);
};

Channels& Get() {
    static auto channels = std::make_unique<Channels>();
    static bool registered = engine::ProcessState::OnReset([] { channels = std::make_unique<Channels>(); });
    (void)registered;
    return *channels;
}

}  // namespace

engine::AudioMixer& SoundMixer::Mixer() {
    return Get().mixer;
}

engine::AudioMixerGroupPtr SoundMixer::Music() {
    return Get().music;
}

engine::AudioMixerGroupPtr SoundMixer::Fx() {
    return Get().fx;
}

engine::AudioSource* SoundMixer::RouteToMusic(engine::AudioSource* source) {
    if (source) source->outputAudioMixerGroup = Music();
    return source;
}

engine::AudioSource* SoundMixer::RouteToFx(engine::AudioSource* source) {
    if (source) source->outputAudioMixerGroup = Fx();
    return source;
}

float SoundMixer::ToDecibels(float linearGain) {
    // The negated comparison also sends NaN to silence. Above 0, a gain of 0.5 gives about -6 dB.
    if (!(linearGain > 0)) return engine::AudioMixer::kSilentDb;
    return 20 * std::log10(linearGain);
}

}  // namespace game
