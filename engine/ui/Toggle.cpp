/*
 * Stores the on state and mirrors it in the graphic's enabled flag; a click goes through SetIsOn,
 * which updates both before it invokes onValueChanged.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::Start() {
    Show();
}

void Toggle::Show() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine
