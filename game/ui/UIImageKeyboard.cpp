/*
 * Lifts a panel while its input field has focus, in proportion to the screen height the on-screen
 * keyboard takes, and puts it back after focus is lost. Start records the original placement, from
 * which both the lift and the return are worked out. LateUpdate compares the current ratio with
 * the last one applied and moves the panel only on a change.
 */
#include "game/ui/UIImageKeyboard.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace game {

namespace {
constexpr float kResetDelaySeconds = 0.5f;
// Differences up to this length count as rounding, not as a moved panel.
constexpr float kMovedEpsilon = 0.00001f;
}  // namespace

float UIImageKeyboard::GetKeyboardHeightRatio() {
    const int screenHeight = engine::Screen::height();
    // The height test also keeps the division below from dividing by zero. A keyboard 800 pixels
    // high on a 2000 pixel screen gives 0.4.
    if (!engine::TouchScreenKeyboard::visible() || screenHeight <= 0) return 0;
    return engine::TouchScreenKeyboard::area().height / static_cast<float>(screenHeight);
}

bool UIImageKeyboard::IsFocused() const {
    return inputField && inputField->isFocused();
}

void UIImageKeyboard::Start() {
    ERR_FAIL_NULL(panel);
    if (!inputField) inputField = gameObject()->GetComponent<engine::InputField>();
    panelRectTrans = panel;
    panelOffsetMinOriginal = panelRectTrans->offsetMin();
    panelAnchor3DOriginal = panelRectTrans->anchoredPosition3D();
    panelHeightOriginal = panelRectTrans->rect().height;
}

void UIImageKeyboard::LateUpdate() {
    ERR_FAIL_NULL(panel);
    ERR_FAIL_NULL(panelRectTrans);
    if (IsFocused()) {
        const float ratio = GetKeyboardHeightRatio();
        // Exact comparison is enough: an unchanged keyboard and screen give the same quotient
        // again.
        if (ratio != currentKeyboardHeightRatio) {
            engine::Log::Info("InputFieldForScreenKeyboardPanelAdjuster: Adjust to keyboard height ratio: " +
                              std::to_string(ratio));
            currentKeyboardHeightRatio = ratio;
            SetPanelOffset(ratio);
        }
        return;
    }
    // Zero means no lift is in force, so there is nothing to undo.
    if (currentKeyboardHeightRatio == 0) return;
    const engine::Vector2 moved = panelRectTrans->offsetMin() - panelOffsetMinOriginal;
    if (moved.magnitude() > kMovedEpsilon) StartCoroutine(ResetLater());
    // Cleared now rather than after the delay; otherwise the following updates would each start
    // another reset.
    currentKeyboardHeightRatio = 0;
}

void UIImageKeyboard::SetPanelOffset(float ratio) {
    ERR_FAIL_NULL(panelRectTrans);
    // A panel 1500 high with a ratio of 0.4 gets 600. This becomes the new vertical value itself
    // and is not added to the original one.
    const float lift = panelHeightOriginal * ratio;
    if (UseAnchorPosition3D)
        panelRectTrans->SetAnchoredPosition3D({panelAnchor3DOriginal.x, lift, panelAnchor3DOriginal.z});
    else
        panelRectTrans->SetOffsetMin({panelOffsetMinOriginal.x, lift});
}

// Must use the same mode as SetPanelOffset, since each mode restores only the property it changed.
void UIImageKeyboard::ResetPanelOffset() {
    ERR_FAIL_NULL(panelRectTrans);
    if (UseAnchorPosition3D)
        panelRectTrans->SetAnchoredPosition3D(panelAnchor3DOriginal);
    else
        panelRectTrans->SetOffsetMin(panelOffsetMinOriginal);
}

void UIImageKeyboard::DelayedReset() {
    engine::Log::Info("InputFieldForScreenKeyboardPanelAdjuster: Revert to original ");
    ResetPanelOffset();
}

engine::Task UIImageKeyboard::ResetLater() {
    co_await engine::WaitForSeconds{kResetDelaySeconds};
    DelayedReset();
}

}  // namespace game
