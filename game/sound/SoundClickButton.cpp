/*
 * Raises onClickEvent on pointer down when its own flag is clear and the button, cached once
 * found, is interactable.
 */
#include "game/sound/SoundClickButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void SoundClickButton::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (interactable) return;
    if (!button) button = gameObject()->GetComponent<engine::Button>();
    if (button && button->IsInteractable()) onClickEvent.Invoke();
}

}  // namespace game
