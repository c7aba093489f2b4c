/*
 * Prepares a video and unlocks a button once it can play. SetVideoInfo disables the button and
 * starts the preparation, the player's signal reaches Prepared, which enables the button unless
 * isActive is set, and StartVideo plays later. With an empty link or no player nothing is prepared
 * by that call.
 */
#include "game/ads/PlayVideoAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/OpenLink.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {

void PlayVideoAd::SetVideoInfo(const std::string& link, const std::string& callToActionLink,
                               engine::Button* button, int value) {
    // True keeps the button locked, since Prepared enables it only when this is false. This flag
    // and butonReady must be set before ExecuteStart, whose preparation ends in Prepared.
    isActive = value == 1;
    butonReady = button;
    if (butonReady) butonReady->SetInteractable(false);
    ExecuteStart(link, callToActionLink);
}

void PlayVideoAd::ExecuteStart(const std::string& link, const std::string& callToActionLink) {
    // SetVideoInfo can run again for another video. The signals are connected once, while the
    // link, the address and the button are replaced on each call.
    if (!isSet && videoPlay) {
        prepared_ = videoPlay->prepareCompleted.Connect([this](engine::VideoPlayer* p) { Prepared(p); });
        reachedEnd_ = videoPlay->loopPointReached.Connect([this](engine::VideoPlayer* p) { ReachedEnd(p); });
        isSet = true;
    }
    OpenUrl(callToActionLink);
    if (!link.empty() && videoPlay) {
        videoPlay->url = link;
        videoPlay->Prepare();
    }
}

void PlayVideoAd::OpenUrl(const std::string& url) {
    if (!callToAction) return;
    if (url.empty()) {
        callToAction->gameObject()->SetActive(false);
        return;
    }
    // Logged when the link is put in place; the click listener itself logs nothing.
    if (auto* analytics = services::Services::Get().analytics)
        analytics->LogEvent("Call to action Web Ad: " + url);
    callToAction->gameObject()->SetActive(true);
    callToAction->onClick.RemoveAllListeners();
    callToAction->onClick.AddListener([url] { OpenLink::OpenLinkUrl(url); });
}

void PlayVideoAd::Prepared(engine::VideoPlayer*) {
    if (!isActive && butonReady) butonReady->SetInteractable(true);
}

void PlayVideoAd::StartVideo() {
    // The depth changes before the readiness test, so it stays at kPlayingDepth even when
    // videoEnded is raised. SetDefault moves it back.
    SetDepth(kPlayingDepth);
    if (!videoPlay || !videoPlay->isPrepared()) {
        videoEnded.Invoke();
        return;
    }
    startEvent.Invoke();
    videoPlay->Play();
}

void PlayVideoAd::ReachedEnd(engine::VideoPlayer*) {
    // The player is stopped before the event, so listeners find it stopped; LocalVideo raises its
    // event first.
    videoPlay->Stop();
    videoEndedNoExit.Invoke();
}

void PlayVideoAd::EndVideo() {
    videoEnded.Invoke();
}

void PlayVideoAd::SetDefault() {
    SetDepth(kRestingDepth);
}

void PlayVideoAd::SetDepth(float z) {
    auto p = transform()->localPosition();
    p.z = z;
    transform()->SetLocalPosition(p);
}

void PlayVideoAd::OnDestroy() {
    prepared_.Disconnect();
    reachedEnd_.Disconnect();
}

}  // namespace game
