#pragma once
// An on / off control: a click flips isOn; the graphic (a check mark) shows while on.
#include "engine/core/ActionList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    Graphic* graphic = nullptr;
    ActionList<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies when it changes
    void SetIsOnWithoutNotify(bool on);

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;

  private:
    void Show();
    bool isOn_ = false;
};

}  // namespace engine
