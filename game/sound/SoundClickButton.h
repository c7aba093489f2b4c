#pragma once
// The press sound of a button: when the pointer goes down on its element, raises onClickEvent
// (whose listeners play the sound) if the button accepts presses. Sits beside the button.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Button;
}

namespace game {

class SoundClickButton : public engine::Component, public engine::IPointerDownHandler {
  public:
    engine::ActionList<> onClickEvent;
    // nullptr: the button on the same element, looked up at the first press.
    engine::Button* button = nullptr;
    // Set: the press sound is off.
    bool interactable = false;

    void OnPointerDown(engine::PointerEventData& e) override;
};

}  // namespace game
