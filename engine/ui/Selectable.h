#pragma once
// Base of the controls: an interactable flag and a target graphic tinted by state (normal,
// pressed, disabled) through its stateTint. A control is interactable only when its flag is set
// and every fade group above it allows interaction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor = Color::FromRgba8(200, 200, 200);
    Color disabledColor = Color::FromRgba8(200, 200, 200, 128);
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Graphic* targetGraphic = nullptr;  // nullptr: a Graphic on the same object, found in Awake
    ColorBlock colors;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isPressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  protected:
    // The tint for the current state.
    [[nodiscard]] Color StateTint() const;
    void ApplyTint();

  private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
