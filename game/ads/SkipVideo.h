#pragma once
// The skip control of a playing video: offered (skipAvailable, once) when `skipTime` seconds or
// fewer are left, at which point the video counts as watched; it also keeps the video from being
// left paused. Skip() ends the video at once.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class VideoPlayer;
}

namespace game {

class SkipVideo : public engine::Component {
  public:
    engine::VideoPlayer* videoPlayer = nullptr;
    float skipTime = 5;
    engine::ActionList<> skipAvailable;
    bool triggered = false;

    // A control shown again (the next video) may trigger again.
    void OnEnable() override { triggered = false; }
    void Update() override;
    void Skip();
    static void TrackVideoWatched();
};

}  // namespace game
