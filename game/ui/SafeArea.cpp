/*
 * Refits the rectangle's anchors at creation and whenever its size or the screen changes. Only the
 * vertical insets are used; the horizontal anchors stay at 0 and 1.
 */
#include "game/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"
#include "game/ui/UISafeArea.h"

namespace game {

void SafeArea::Awake() {
    if (!rectTransform) rectTransform = transform();
    sizeChanged_ = rectTransform->sizeChanged.Connect([this] { ApplySafeArea(); });
    screenChanged_ = engine::Screen::changed().Connect([this] { ApplySafeArea(); });
    ApplySafeArea();
}

void SafeArea::OnDestroy() {
    sizeChanged_.Disconnect();
    screenChanged_.Disconnect();
}

void SafeArea::ApplySafeArea() {
    // Setting the anchors can change the size and so call back into this method; the flag ends
    // that recursion.
    if (!rectTransform || applying_) return;
    applying_ = true;
    UISafeArea::ReadSafeArea(safeArea, minAnchor, maxAnchor);
    if (UISafeArea::FillsParent())
        rectTransform->SetAnchors({0, 0}, {1, 1});
    else
        rectTransform->SetAnchors({0, scaleY ? minAnchor.y : 0}, {1, maxAnchor.y});
    applying_ = false;
}

}  // namespace game
