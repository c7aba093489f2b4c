/*
 * Builds the input pieces of the account forms from SceneKit shapes and attaches the game
 * components that give them behaviour. TextField comes first: Eye and LiftAboveKeyboard work on
 * the input it returns. The caller keeps the returned message label, which starts empty, to write
 * into later.
 */
#include "scenes/FormKit.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/accounts/InputFieldEye.h"
#include "game/accounts/Inputfieldhandler.h"
#include "scenes/SceneKit.h"

namespace scenes {

// One field takes y from 102 below its centre to 113 above it: the caption reaches 88 + 25 up and
// the message 80 + 22 down. Fields stacked closer than 215 apart would overlap.
FormKit::Field FormKit::TextField(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 position, float width, const std::string& caption,
                                  const std::string& placeholder, engine::InputField::ContentType type,
                                  int limit) {
    SceneKit::Label("Etiqueta " + name, parent, {position.x, position.y + 88}, {width, 50}, caption, 34,
                    kMuted, true, engine::TextAnchor::MiddleLeft);
    auto* face = SceneKit::Panel(name, parent, position, {width, kFieldHeight}, kField, 24);
    auto* input = face->gameObject()->AddComponent<engine::InputField>();
    input->characterLimit = limit;
    input->contentType = type;
    input->textComponent = SceneKit::Label("Text", face->gameObject(), {0, 0}, {width - 60, 100}, "", 40,
                                           Palette::kInk, false, engine::TextAnchor::MiddleLeft);
    input->placeholder =
        SceneKit::Label("Placeholder", face->gameObject(), {0, 0}, {width - 60, 100}, placeholder, 44,
                        Palette::kInk.WithAlpha(0.4f), false, engine::TextAnchor::MiddleLeft);
    auto* message = SceneKit::Label("Mensaje " + name, parent, {position.x, position.y - 80}, {width, 44}, "",
                                    30, kError, true, engine::TextAnchor::MiddleLeft);
    return {input, message};
}

// `width` must be the one given to TextField. For 800 the eye's centre is at 340 and it ends at
// 388, 12 short of the field's edge.
void FormKit::Eye(engine::InputField* field, float width) {
    auto* button = SceneKit::Button("Ver Contraseña (Button)", field->gameObject(), {width / 2 - 60, 0},
                                    {96, 96}, "", engine::Color::clear());
    SceneKit::PictureOrShape("Icono", button->gameObject(), {0, 0}, {64, 64}, "icon-eye",
                             Palette::kMagenta.WithAlpha(0.6f), 32, false);
    auto* eye = button->gameObject()->AddComponent<game::InputFieldEye>();
    eye->field = field;
    button->onClick.AddPersistent<&game::InputFieldEye::Toggle>(eye);
}

engine::Button* FormKit::Secondary(const std::string& name, engine::GameObject* parent,
                                   engine::Vector2 position, engine::Vector2 size,
                                   const std::string& caption) {
    return SceneKit::Button(name, parent, position, size, caption, Palette::kInk.WithAlpha(0.1f),
                            Palette::kInk);
}

void FormKit::LiftAboveKeyboard(engine::InputField* field, engine::GameObject* form, float screenY) {
    const auto platform = engine::Application::platform();
    const bool phone =
        platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
    const float bottom = screenY - kFieldHeight / 2;
    // A lower edge exactly on the keyboard's top needs no lift; with a height of 116 that is a
    // centre at -122.
    if (!phone || bottom >= kKeyboardTop) return;
    auto* lift = field->gameObject()->AddComponent<game::Inputfieldhandler>();
    lift->inputField = field;
    lift->uiElementToMove = form;
    // Centred at -500 the lower edge is -558, so the form rises -180 + 30 + 558 = 408 and the edge
    // ends at -150, 30 clear of the keyboard. At -200 the need is 108 and the handler's larger
    // default stays.
    lift->offsetY = std::max(lift->offsetY, kKeyboardTop + 30 - bottom);
}

}  // namespace scenes
