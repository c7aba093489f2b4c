/*
 * Sets the slider to the share of frames shown: frame 150 of 600 gives 0.25. The frame count test
 * also prevents a division by zero.
 */
#include "game/ads/VideoSlider.h"

#include "engine/ui/Slider.h"
#include "engine/video/VideoPlayer.h"

namespace game {

void VideoSlider::Update() {
    if (!videoPlayer || !videoSlider || videoPlayer->frameCount() <= 0) return;
    videoSlider->SetValue(static_cast<float>(videoPlayer->frame()) /
                          static_cast<float>(videoPlayer->frameCount()));
}

}  // namespace game
