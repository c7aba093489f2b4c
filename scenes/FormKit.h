#pragma once
// The pieces of the account forms: a captioned text field with its message line, the eye of a
// password field, a secondary button, and the lift of a form above a phone's on-screen keyboard.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/InputField.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace scenes {

class FormKit {
  public:
    static constexpr engine::Color kField = engine::Color::FromHex(0xF1EAFB);
    static constexpr engine::Color kFieldError = engine::Color::FromHex(0xFBE0E6);
    static constexpr engine::Color kError = engine::Color::FromHex(0xE74C3C);
    static constexpr engine::Color kMuted = engine::Color::FromHex(0x6B5A8A);
    static constexpr float kFieldHeight = 116;
    // A phone's keyboard covers about the lower 40 % of the screen: up to this height of the
    // design's screen (y from -960 to 960).
    static constexpr float kKeyboardTop = -180;

    struct Field {
        engine::InputField* input;
        engine::Text* message;  // under the field
    };

    // The caption sits above the field, the message line under it; `position` is the field's centre.
    static Field TextField(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                           float width, const std::string& caption, const std::string& placeholder,
                           engine::InputField::ContentType type, int limit);
    // The eye that shows or masks a password field, at the field's right end.
    static void Eye(engine::InputField* field, float width);
    static engine::Button* Secondary(const std::string& name, engine::GameObject* parent,
                                     engine::Vector2 position, engine::Vector2 size,
                                     const std::string& caption);
    // On a phone (Android or iOS), `form` rises while `field` has the focus when the field, centred
    // at `screenY` of the design's screen, would be under the keyboard: by the handler's 300, or as
    // much more as the field's lower edge needs to clear kKeyboardTop. On the desktop no keyboard
    // covers anything and nothing moves.
    static void LiftAboveKeyboard(engine::InputField* field, engine::GameObject* form, float screenY);
};

}  // namespace scenes
