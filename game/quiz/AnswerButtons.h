#pragma once
// One answer button of the quiz: its text, its click actions, and its three looks (normal, wrong,
// correct). A look is a picture and a tint; a look without a picture keeps the button's shape and
// only changes its tint.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace engine {
class Text;
class Button;
class Image;
}  // namespace engine

namespace game {

class Shake;
class EnlargeButton;

class AnswerButtons : public engine::Component {
  public:
    engine::Text* buttonText = nullptr;
    engine::Button* button = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::TexturePtr normalColor, wrongColor, correctColor;
    engine::Color normalTint = engine::Color::white();
    engine::Color wrongTint = engine::Color::white();
    engine::Color correctTint = engine::Color::white();
    game::Shake* shake = nullptr;
    game::EnlargeButton* enlarge = nullptr;
    void SetText(const std::string& setText);
    // Removes every click action of the button and adds `action` as its only one. The layout sets
    // no click listener on answer buttons, so nothing of an earlier question survives.
    void SetButton(std::function<void()> action);
    void CorrectAnswer() { SetLook(correctColor, correctTint); }
    void WrongAnswer() { SetLook(wrongColor, wrongTint); }
    void ResetColor() { SetLook(normalColor, normalTint); }
    void SetColor(float r, float g, float b, float a);
    void ButtonInteractable(bool Interactable);
    void ShakeButton(float strenght);
    void EnlargeButton();
    [[nodiscard]] engine::Button* ButtonConfig() const { return button; }
    [[nodiscard]] const std::string& text() const;

  private:
    void SetLook(const engine::TexturePtr& picture, engine::Color tint);
};

}  // namespace game
