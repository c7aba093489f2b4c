#pragma once
// The progress bar of a playing video: the frame shown over the frame count, every frame.
#include "engine/core/Component.h"

namespace engine {
class Slider;
class VideoPlayer;
}  // namespace engine

namespace game {

class VideoSlider : public engine::Component {
  public:
    engine::VideoPlayer* videoPlayer = nullptr;
    engine::Slider* videoSlider = nullptr;

    void Update() override;
};

}  // namespace game
