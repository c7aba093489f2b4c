#pragma once
// The game's audio mixer, one per process: two exposed parameters in decibels, "MusicVol" and
// "FxVol", each driving a group that music and effect sources are routed to. Both start at 0 dB;
// the settings pop-up sets them from the stored volumes when it is created.
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundMixer {
  public:
    static constexpr const char* kMusicVol = "MusicVol";
    static constexpr const char* kFxVol = "FxVol";

    [[nodiscard]] static engine::AudioMixer& Mixer();
    [[nodiscard]] static engine::AudioMixerGroupPtr Music();
    [[nodiscard]] static engine::AudioMixerGroupPtr Fx();
    // Routes a source to a group; returns the source, for layouts.
    static engine::AudioSource* RouteToMusic(engine::AudioSource* source);
    static engine::AudioSource* RouteToFx(engine::AudioSource* source);

    // 20 x log10(gain): 0 dB at 1, -20 dB at 0.1; a gain of 0 or less is silence (-80 dB).
    [[nodiscard]] static float ToDecibels(float linearGain);
};

}  // namespace game
