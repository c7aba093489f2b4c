/*
 * Tints the Image found on an input field's own object, and ignores a null field.
 */
#include "game/accounts/FieldLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace game {

void FieldLook::ApplyTo(engine::InputField* field) const {
    if (!field) return;
    if (auto* image = field->gameObject()->GetComponent<engine::Image>()) image->color = color;
}

}  // namespace game
