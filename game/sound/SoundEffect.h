#pragma once
// A one-shot or timed effect player on its own element. A timed play turns the element on, plays,
// optionally fades the sound out over its last 0.5 s, stops it, raises soundAtTheEnd and turns the
// element off. A player whose source plays when created turns its element off once the sound is
// over, so a pooled effect becomes free again.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundEffect : public engine::Component {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    // nullptr: the source on the same object, found when created.
    engine::AudioSource* mainSource = nullptr;
    bool fadeSound = false;
    // The source's volume when the player was created; PlaySound restores it.
    float volumeValue = 1;
    engine::ActionList<> soundAtTheEnd;

    // Restores the volume (undoing an earlier fade) and plays.
    void PlaySound();
    // duration <= 0 plays at once without the timed end. Shorter than the fade, the fade starts
    // at once and still lasts 0.5 s. Replaces a timed play in progress.
    void PlaySoundWithDuration(float duration);

    // Moves the source's volume from where it is to targetVolume over `duration` seconds of game
    // time, a step each frame; the last step lands on the target. Run it as a coroutine of the
    // component that owns the source.
    [[nodiscard]] static engine::Task StartFade(engine::AudioSource* source, float duration,
                                                float targetVolume);

    void Awake() override;
    void Update() override;

  private:
    engine::Task TimedPlay(float duration);
};

}  // namespace game
