/*
 * Keeps the pressed and interactable flags and writes the matching tint to the target graphic.
 * State changes apply the tint at once; LateUpdate repeats it because a group's change can alter
 * IsInteractable without a call to this object.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Otherwise a control disabled during a press would still be pressed when enabled again.
    if (!value) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

Color Selectable::StateTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    return pressed_ ? colors.pressedColor : colors.normalColor;
}

void Selectable::ApplyTint() {
    if (targetGraphic) targetGraphic->stateTint = StateTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& /*e*/) {
    // Not guarded by IsInteractable, so a press still ends if a group blocks interaction
    // meanwhile.
    pressed_ = false;
    ApplyTint();
}

}  // namespace engine
