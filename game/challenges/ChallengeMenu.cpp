/*
 * Fills a challenge's detail panel with texts, pictures, a closing countdown and the play buttons.
 * SetTimer stores the closing hour and Update then rewrites the countdown each frame.
 * SetPlayButtonOnly and SetSecondWebButton choose which play button shows, while AvailableButton
 * and UnavailableButton change both, so the two calls can come in either order.
 */
#include "game/challenges/ChallengeMenu.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeCountdown.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/widgets/UISweepImage.h"

namespace game {

void ChallengeMenu::SetChallengeName(const std::string& name) {
    if (challengeName) challengeName->SetText(name);
}

void ChallengeMenu::SetChallengeDescription(const std::string& description) {
    if (challengeDescription) challengeDescription->SetText(description);
}

void ChallengeMenu::SetButtonText(const std::string& text) {
    if (buttonWebText) buttonWebText->SetText(text);
}

void ChallengeMenu::SetTimer(int time, const std::string& desafioFinaliza) {
    // Stores the last hour that is still open: 18 becomes 17, for an end at 17:59:59, and 0 wraps
    // to 23.
    endTime = time - 1 < 0 ? 23 : time - 1;
    if (desafioFinaliza == "si") {
        endTimeSet = true;
        if (challengeTime) challengeTime->SetText(ClosingCountdown());
        SetPanelShown(challengeTime, true);
    } else {
        SetPanelShown(challengeTime, false);
    }
}

std::string ChallengeMenu::ClosingCountdown() const {
    const engine::DateTime now = engine::Clock::Now();
    // With endTime 17, at 15:30:00 the rest is 2:29:59 and reads "02h 29m". At 18:10:00 today's
    // end has passed, so the next day's is used and it reads "23h 49m".
    engine::DateTime end = now.Date().AddHours(endTime).AddMinutes(59).AddSeconds(59);
    if (end < now) end = end.AddDays(1);
    return ChallengeCountdown::Format((end - now).TotalSeconds());
}

void ChallengeMenu::Update() {
    if (endTimeSet && challengeTime) challengeTime->SetText(ClosingCountdown());
}

void ChallengeMenu::SetImage(const std::string& MediaUrl) {
    Load(challengeImage, MediaUrl);
}

void ChallengeMenu::SetButtonImage(const std::string& MediaUrl) {
    Load(challengeButton, MediaUrl);
}

void ChallengeMenu::Load(UISweepImage* target, const std::string& url) {
    if (!target) return;
    // Turned on before the checks below, so it stays on without an image manager and until a
    // texture arrives.
    target->SetSweep(true);
    auto* context = Singleton::Instance();
    if (!context || !context->ImageManager()) return;
    // Guarded by target and not by the menu, since target is the one object the callback touches.
    context->ImageManager()->DownloadImage(url, engine::Guard(target, [target](engine::TexturePtr texture) {
                                               target->SetImage(std::move(texture));
                                               target->SetSweep(false);
                                           }));
}

void ChallengeMenu::SetPlayButtonOnly() {
    SetPanelShown(webButton, false);
    if (play) play->gameObject()->SetActive(true);
}

void ChallengeMenu::SetSecondWebButton() {
    SetPanelShown(webButton, true);
    if (play) play->gameObject()->SetActive(false);
    if (!playTwo) return;
    // Without this, each further call would add a listener and one click would run play's action
    // several times.
    playTwo->onClick.RemoveAllListeners();
    playTwo->onClick.AddListener(engine::Guard(this, [this] {
        // Forwards to play's own listeners as they stand at the click, so the action needs wiring
        // on play alone, even though its object is hidden in this layout.
        if (play) play->onClick.Invoke();
    }));
}

void ChallengeMenu::AvailableButton() {
    for (auto* image : playButtonImage)
        if (image) image->material = engine::Image::Material::Default;
    if (play) play->SetInteractable(true);
    if (playTwo) playTwo->SetInteractable(true);
}

// Greys the pictures and blocks both buttons, whichever is showing; AvailableButton undoes exactly
// these changes.
void ChallengeMenu::UnavailableButton() {
    for (auto* image : playButtonImage)
        if (image) image->material = engine::Image::Material::Grayscale;
    if (play) play->SetInteractable(false);
    if (playTwo) playTwo->SetInteractable(false);
}

// Switches the child's parent object, so whatever else sits under that parent appears and
// disappears too. A child without a parent is left as it is.
void ChallengeMenu::SetPanelShown(engine::Component* child, bool shown) {
    if (!child) return;
    auto* parent = child->transform()->parent();
    if (parent) parent->gameObject()->SetActive(shown);
}

}  // namespace game
