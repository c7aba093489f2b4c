#pragma once
// Puts a text field's caret at the character nearest to a tap: the caret, the selection's focus
// and its anchor all go to the index of the character origin nearest to the tap's x (never past
// the last character; 0 for an empty text), then the field is activated. The tap handler of an
// object is its first component that takes taps, so this component must be added to the field's
// object before the field (or to an object above the field's label that catches the taps).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class InputField;
}

namespace game {

class FixInputFieldToTouch : public engine::Component, public engine::IPointerClickHandler {
  public:
    engine::InputField* inputField = nullptr;  // the one on this object when none is set

    FixInputFieldToTouch() = default;
    FixInputFieldToTouch(const FixInputFieldToTouch&) = delete;
    FixInputFieldToTouch& operator=(const FixInputFieldToTouch&) = delete;

    // The character index whose origin is nearest to the screen point's x.
    [[nodiscard]] int NearestCharacterIndex(engine::Vector2 screenPoint) const;
    void OnPointerClick(engine::PointerEventData& e) override;

    void Awake() override;
};

}  // namespace game
