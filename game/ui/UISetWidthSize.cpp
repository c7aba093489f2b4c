/*
 * Copies the current width of one rectangle to a list of panels. Both connections end in SetWidth,
 * which Awake does not call itself, so the panels keep their laid-out widths until an event
 * arrives.
 */
#include "game/ui/UISetWidthSize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UISetWidthSize::Awake() {
    if (!rectTransform) rectTransform = transform();
    sizeChanged_ = rectTransform->sizeChanged.Connect([this] { SetWidth(); });
    if (homeManager)
        initialize_ = homeManager->OnInitialize.Connect([this](UIHomeScreenManager*) { SetWidth(); });
}

void UISetWidthSize::SetWidth() {
    if (!rectTransform) return;
    const float width = rectTransform->rect().width;
    // Axis 0 is the horizontal one; null entries in the list are skipped.
    for (engine::Transform* panel : panels)
        if (panel) panel->SetSizeWithCurrentAnchors(0, width);
}

}  // namespace game
