/*
 * Prepares a video, plays it on request and reports the outcome through action lists. ExecuteStart
 * connects to the player before calling Prepare, and StartVideo checks readiness itself. Playback
 * that runs to its end raises videoEndedNoExit, while EndVideo raises videoEnded.
 */
#include "game/ads/LocalVideo.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/OpenLink.h"

namespace game {

void LocalVideo::ExecuteStart() {
    if (videoPlay) {
        prepared_ = videoPlay->prepareCompleted.Connect([](engine::VideoPlayer*) {});
        reachedEnd_ = videoPlay->loopPointReached.Connect([this](engine::VideoPlayer* player) {
            videoEndedNoExit.Invoke();
            player->Stop();
        });
    }
    // Without info the player's signals are already connected, but the link button and the video
    // address stay as they were.
    if (!info) return;
    OpenUrl(info->callToAction);
    if (!info->linkVideo.empty() && videoPlay) {
        videoPlay->url = info->linkVideo;
        videoPlay->Prepare();
    }
}

void LocalVideo::OpenUrl(const std::string& url) {
    if (!callToAction) return;
    callToAction->gameObject()->SetActive(!url.empty());
    if (url.empty()) return;
    // Old listeners go first, so repeated calls leave one link per click. The new one copies url,
    // as the reference may not outlive this call.
    callToAction->onClick.RemoveAllListeners();
    callToAction->onClick.AddListener([url] { OpenLink::OpenLinkUrl(url); });
}

void LocalVideo::StartVideo() {
    if (!videoPlay || !videoPlay->isPrepared()) {
        videoEnded.Invoke();
        return;
    }
    startEvent.Invoke();
    videoPlay->Play();
}

void LocalVideo::EndVideo() {
    videoEnded.Invoke();
}

void LocalVideo::OnDestroy() {
    prepared_.Disconnect();
    reachedEnd_.Disconnect();
}

}  // namespace game
