/*
 * Start records the element's position once and hooks the field's select and deselect events to
 * move it.
 */
#include "game/accounts/Inputfieldhandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/ui/InputField.h"

namespace game {

void Inputfieldhandler::Start() {
    if (!inputField || !uiElementToMove) return;
    originalPosition = uiElementToMove->transform()->localPosition();
    inputField->onSelect.AddListener(engine::Guard(this, [this](const std::string&) {
        // Counts from the recorded position, so repeated selections don't add up: from y 100 it
        // goes to 400 each time.
        auto p = originalPosition;
        p.y += offsetY;
        uiElementToMove->transform()->SetLocalPosition(p);
    }));
    inputField->onDeselect.AddListener(engine::Guard(this, [this](const std::string&) {
        uiElementToMove->transform()->SetLocalPosition(originalPosition);
    }));
}

}  // namespace game
