#pragma once
// A player that reports, once, when its sound has finished: every frame in which the source is
// not playing and the end was not reported yet raises endedEvent. PlaySound arms it again. A
// source that is silent from the start reports on the player's first frame.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class WhenMuteSound : public engine::Component {
  public:
    // nullptr: the source on the same object, found when created.
    engine::AudioSource* mainSource = nullptr;
    bool ended = false;
    engine::ActionList<> endedEvent;

    void PlaySound();

    void Awake() override;
    void Update() override;
};

}  // namespace game
