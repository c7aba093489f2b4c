#pragma once
// The challenge detail pop-up: name, description, picture, the countdown to the challenge's daily
// closing (endTime:59:59 on the device's local clock), and two layouts of play buttons: the play
// button alone, or a play button beside the sponsor's call-to-action button. Filled by the
// challenge catalogue each time the player opens a challenge.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class UISweepImage;

class ChallengeMenu : public engine::Component {
  public:
    engine::Text* challengeName = nullptr;
    engine::Text* challengeDescription = nullptr;
    // Its parent panel is shown only for challenges that close.
    engine::Text* challengeTime = nullptr;
    engine::Text* buttonWebText = nullptr;
    std::vector<engine::Image*> playButtonImage;
    UISweepImage* challengeImage = nullptr;
    UISweepImage* challengeButton = nullptr;
    engine::Button* play = nullptr;
    engine::Button* playTwo = nullptr;
    // Its parent panel holds the call-to-action layout.
    engine::Button* webButton = nullptr;
    int endTime = 0;
    bool endTimeSet = false;

    void SetChallengeName(const std::string& name);
    void SetChallengeDescription(const std::string& description);
    void SetButtonText(const std::string& text);
    // Closes at (time - 1):59:59, 23:59:59 for time 0. Only desafioFinaliza "si" starts the countdown;
    // otherwise the panel is hidden and a countdown already running keeps running behind it.
    void SetTimer(int time, const std::string& desafioFinaliza);
    void SetImage(const std::string& MediaUrl);
    void SetButtonImage(const std::string& MediaUrl);
    void SetPlayButtonOnly();
    // The call-to-action layout; its play button runs the plain play button's click actions.
    void SetSecondWebButton();
    void AvailableButton();
    void UnavailableButton();

    // The closing countdown text at the device's local time now.
    [[nodiscard]] std::string ClosingCountdown() const;

    void Update() override;

  private:
    void Load(UISweepImage* target, const std::string& url);
    void SetPanelShown(engine::Component* child, bool shown);
};

}  // namespace game
