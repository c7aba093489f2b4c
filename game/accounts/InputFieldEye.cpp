/*
 * Switches a field between plain and masked text by changing its content type and setting the same
 * text again; without a field nothing happens.
 */
#include "game/accounts/InputFieldEye.h"

#include "engine/ui/InputField.h"

namespace game {

namespace {
void SetContent(engine::InputField* field, engine::InputField::ContentType type) {
    if (!field) return;
    field->contentType = type;
    field->SetTextWithoutNotify(field->text());
}
}  // namespace

void InputFieldEye::ShowPass() {
    SetContent(field, engine::InputField::ContentType::Standard);
}
void InputFieldEye::HidePass() {
    SetContent(field, engine::InputField::ContentType::Password);
}
void InputFieldEye::Toggle() {
    // Any type other than Password, Standard included, is switched to masked.
    if (field && field->contentType == engine::InputField::ContentType::Password)
        ShowPass();
    else
        HidePass();
}

}  // namespace game
