#pragma once
// The sponsor video of the challenge being played (ChallengeInformation::linkVideo), prepared on
// the widget's first frame and started by the screen; its link button opens the sponsor's page.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class VideoPlayer;
}  // namespace engine

namespace game {

struct ChallengeInformation;

class LocalVideo : public engine::Component {
  public:
    ChallengeInformation* info = nullptr;
    engine::VideoPlayer* videoPlay = nullptr;
    engine::ActionList<> startEvent;
    engine::ActionList<> videoEnded;
    engine::ActionList<> videoEndedNoExit;
    engine::Button* callToAction = nullptr;

    void Start() override { ExecuteStart(); }
    void OnDestroy() override;

    void ExecuteStart();
    // Empty: hides the link button; otherwise it opens `url` when clicked.
    void OpenUrl(const std::string& url);
    // Raises videoEnded instead of playing when the video is not prepared.
    void StartVideo();
    void EndVideo();

  private:
    engine::ScopedConnection prepared_, reachedEnd_;
};

}  // namespace game
