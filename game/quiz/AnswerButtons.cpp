/*
 * Applies the quiz's text, click, look and animation requests to the widgets of one answer button.
 * Most methods skip a widget that is not set, while SetButton and the shared SetLook stop at a
 * null guard.
 */
#include "game/quiz/AnswerButtons.h"

#include "engine/core/LayoutLink.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/widgets/EnlargeButton.h"
#include "game/widgets/Shake.h"

namespace game {

void AnswerButtons::SetText(const std::string& setText) {
    if (buttonText) buttonText->SetText(setText);
}

const std::string& AnswerButtons::text() const {
    // Static, so the reference returned for a button without a text widget stays valid after the
    // call.
    static const std::string kEmpty;
    return buttonText ? buttonText->text() : kEmpty;
}

void AnswerButtons::SetButton(std::function<void()> action) {
    ERR_FAIL_NULL(button);
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

void AnswerButtons::SetLook(const engine::TexturePtr& picture, engine::Color tint) {
    ERR_FAIL_NULL(buttonImage);
    // Without a picture the sprite of the previous look stays, so looks that swap pictures need
    // one in normalColor for ResetColor to restore the shape.
    if (picture) buttonImage->sprite = picture;
    buttonImage->color = tint;
}

void AnswerButtons::SetColor(float r, float g, float b, float a) {
    if (buttonImage) buttonImage->color = engine::Color{r, g, b, a};
}

void AnswerButtons::ButtonInteractable(bool Interactable) {
    if (button) button->SetInteractable(Interactable);
}

void AnswerButtons::ShakeButton(float strenght) {
    if (shake) shake->ShakeObject(strenght);
}

void AnswerButtons::EnlargeButton() {
    if (enlarge) enlarge->StartAnimationWithoutEvent();
}

}  // namespace game
