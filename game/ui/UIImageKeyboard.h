#pragma once
// Lifts a panel above the on-screen keyboard while its input field has focus: the panel's lower
// edge is raised by its own starting height times the share of the screen the keyboard covers.
// When focus leaves, the panel goes back to its starting place half a second later (a reset once
// scheduled always runs, even if focus comes back meanwhile). Without a panel it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"

namespace engine {
class InputField;
class Transform;
}  // namespace engine

namespace game {

class UIImageKeyboard : public engine::Component {
  public:
    engine::Transform* panel = nullptr;
    bool UseAnchorPosition3D = true;
    engine::InputField* inputField = nullptr;  // the one on this object when none is set
    engine::Transform* panelRectTrans = nullptr;
    engine::Vector2 panelOffsetMinOriginal;
    engine::Vector3 panelAnchor3DOriginal;
    float panelHeightOriginal = 0;
    float currentKeyboardHeightRatio = 0;

    UIImageKeyboard() = default;
    UIImageKeyboard(const UIImageKeyboard&) = delete;
    UIImageKeyboard& operator=(const UIImageKeyboard&) = delete;

    // Share of the screen height hidden by the on-screen keyboard; 0 when none shows.
    [[nodiscard]] static float GetKeyboardHeightRatio();
    [[nodiscard]] bool IsFocused() const;
    void SetPanelOffset(float ratio);
    void ResetPanelOffset();
    void DelayedReset();

    void Start() override;
    void LateUpdate() override;

  private:
    engine::Task ResetLater();
};

}  // namespace game
