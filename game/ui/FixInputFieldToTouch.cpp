#include "game/ui/FixInputFieldToTouch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"

namespace game {

void FixInputFieldToTouch::Awake() {
    if (!inputField) inputField = gameObject()->GetComponent<engine::InputField>();
}

int FixInputFieldToTouch::NearestCharacterIndex(engine::Vector2 screenPoint) const {
    if (!inputField || inputField->characterCount() == 0) return 0;
    // The field's nearest caret place may be the end of the text; the nearest character origin
    // is then the last character's, as origins grow left to right.
    return std::min(inputField->CaretIndexAt(screenPoint), inputField->characterCount() - 1);
}

void FixInputFieldToTouch::OnPointerClick(engine::PointerEventData& e) {
    if (!inputField || !inputField->IsInteractable()) return;
    const int index = NearestCharacterIndex(e.position);
    inputField->ActivateInputField();
    inputField->SetCaretPosition(index);
    inputField->SetSelectionFocusPosition(index);
    inputField->SetSelectionAnchorPosition(index);
}

}  // namespace game
