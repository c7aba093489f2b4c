#pragma once
// Plays one clip at a time on the object it belongs to. Whether it is playing follows the clip's
// length and real frame time, so it reads the same with a sound card, with the dummy driver and
// in the headless tests. Turning the object off stops it, as does destroying it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    // 0..1; changes apply to the sound being played.
    float volume = 1;
    bool loop = false;
    bool mute = false;
    // Plays the clip each time the object becomes enabled (a pooled sound turned on plays).
    bool playOnAwake = false;
    AudioMixerGroupPtr outputAudioMixerGroup;

    // Restarts the clip from its beginning. Nothing plays (a warning) on an inactive object or
    // without a clip.
    void Play();
    // Plays a clip once alongside what this source plays, at volume × scale; not tracked by
    // isPlaying, not stopped by Stop.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    void Stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    [[nodiscard]] float time() const { return time_; }
    // The device's handle on the sound being played (invalid without a device or a sound).
    [[nodiscard]] AudioVoice voice() const { return voice_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    [[nodiscard]] float EffectiveGain() const;

    bool playing_ = false;
    float time_ = 0;
    AudioVoice voice_;
    float appliedGain_ = -1;
};

}  // namespace engine
