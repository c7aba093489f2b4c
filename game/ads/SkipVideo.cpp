/*
 * Polls the player on each frame and raises skipAvailable near the end, with triggered limiting
 * this to once per enabling.
 */
#include "game/ads/SkipVideo.h"

#include <limits>

#include "engine/video/VideoPlayer.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {

void SkipVideo::Update() {
    // Before frames are known, a length and time of 0 would pass the next test at once, as 0 - 0
    // <= 5.
    if (!videoPlayer || videoPlayer->frameCount() <= 0) return;
    // With skipTime 5, a 30-second video triggers at second 25.
    if (videoPlayer->length() - videoPlayer->time() <= skipTime && !triggered) {
        skipAvailable.Invoke();
        TrackVideoWatched();
        triggered = true;
    }
    if (videoPlayer->isPaused()) videoPlayer->Play();
}

void SkipVideo::Skip() {
    if (videoPlayer) videoPlayer->SetTime(std::numeric_limits<double>::infinity());
}

void SkipVideo::TrackVideoWatched() {
    if (auto* analytics = services::Services::Get().analytics)
        analytics->LogEvent("video_watched", {{"video_watched", "Si"}});
}

}  // namespace game
