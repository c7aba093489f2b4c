#pragma once
// A pressable control: a click (down and up on it) while interactable invokes onClick.
#include "engine/core/ActionList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    ActionList<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click from code: invokes onClick when interactable.
    void Press();
};

}  // namespace engine
