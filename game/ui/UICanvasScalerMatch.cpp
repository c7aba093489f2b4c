/*
 * Recomputes the scaler's match value from the proportions of a rectangle, once in Awake and again
 * on each size or screen signal.
 */
#include "game/ui/UICanvasScalerMatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"

namespace game {

void UICanvasScalerMatch::Awake() {
    if (!canvasScaler) canvasScaler = gameObject()->GetComponent<engine::CanvasScaler>();
    if (!rectTransform) rectTransform = transform();
    sizeChanged_ = rectTransform->sizeChanged.Connect([this] { Apply(); });
    screenChanged_ = engine::Screen::changed().Connect([this] { Apply(); });
    // The signals report later changes only, so the first value has to be set here.
    Apply();
}

void UICanvasScalerMatch::OnDestroy() {
    sizeChanged_.Disconnect();
    screenChanged_.Disconnect();
}

void UICanvasScalerMatch::Apply() {
    ERR_FAIL_NULL(canvasScaler);
    ERR_FAIL_NULL(rectTransform);
    const engine::Rect rect = rectTransform->rect();
    engine::Vector2 size{rect.width, rect.height};
    // A canvas rectangle not sized yet stands for the whole screen.
    if (size.x <= 0 || size.y <= 0)
        size = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const engine::Vector2 reference = canvasScaler->referenceResolution;
    // Both heights are divisors below; if either is not positive, the previous match value stays.
    if (size.y <= 0 || reference.y <= 0) return;
    // With a reference of 1080 x 1920 (0.5625), a size of 1080 x 2400 (0.45) gives 0 and 1536 x
    // 2048 (0.75) gives 1.
    canvasScaler->matchWidthOrHeight = size.x / size.y < reference.x / reference.y ? 0.0f : 1.0f;
}

}  // namespace game
