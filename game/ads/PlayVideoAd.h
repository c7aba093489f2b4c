#pragma once
// The call-to-action video of a challenge: prepared when the challenge's detail opens, it makes the
// challenge's call-to-action button usable once ready (unless the reward was already taken in this
// cooldown), plays when the call to action is confirmed, and offers the sponsor's own link while
// it plays. What the action lists do (showing and hiding the video's panel) is wired by the screen.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class VideoPlayer;
}  // namespace engine

namespace game {

class PlayVideoAd : public engine::Component {
  public:
    static constexpr float kPlayingDepth = 1;
    static constexpr float kRestingDepth = -5;

    engine::VideoPlayer* videoPlay = nullptr;
    engine::Button* butonReady = nullptr;
    engine::Button* callToAction = nullptr;
    engine::ActionList<> startEvent;
    // The video cannot play, or was closed.
    engine::ActionList<> videoEnded;
    // Playback reached the end (a skip included).
    engine::ActionList<> videoEndedNoExit;
    bool isSet = false;
    bool isActive = false;

    // `value` 1: the reward was taken in this cooldown and `button` stays unusable.
    void SetVideoInfo(const std::string& link, const std::string& callToActionLink, engine::Button* button,
                      int value);
    void ExecuteStart(const std::string& link, const std::string& callToActionLink);
    // Empty: hides the link button. Otherwise shows it, opening `url` (logged to analytics).
    void OpenUrl(const std::string& url);
    // Raises videoEnded instead of playing when the video is not prepared.
    void StartVideo();
    void EndVideo();
    void SetDefault();

    void OnDestroy() override;

  private:
    void Prepared(engine::VideoPlayer* player);
    void ReachedEnd(engine::VideoPlayer* player);
    void SetDepth(float z);
    // Scoped, so that the player and this widget may be destroyed in either order.
    engine::ScopedConnection prepared_, reachedEnd_;
};

}  // namespace game
