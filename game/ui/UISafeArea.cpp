/*
 * Converts the safe area from pixels to fractions of the screen and anchors the rectangle to the
 * vertical pair. Both subscriptions and the first call in Awake lead to ApplySafeArea, which works
 * everything out again from the current screen and keeps nothing from the previous pass.
 */
#include "game/ui/UISafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace game {

void UISafeArea::ReadSafeArea(engine::Rect& area, engine::Vector2& min, engine::Vector2& max) {
    area = engine::Screen::safeArea();
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    // Without a screen size the divisions below would be by zero, so the anchors span the whole
    // parent instead.
    if (w <= 0 || h <= 0) {
        min = {0, 0};
        max = {1, 1};
        return;
    }
    // On a 1000 x 2000 screen, a safe area with y 100 and height 1800 gives y anchors 0.05 and
    // 0.95.
    min = {area.x / w, area.y / h};
    max = {(area.x + area.width) / w, (area.y + area.height) / h};
}

bool UISafeArea::FillsParent() {
    return engine::Screen::orientation() == engine::ScreenOrientation::LandscapeRight;
}

void UISafeArea::Awake() {
    if (!rectTransform) rectTransform = transform();
    sizeChanged_ = rectTransform->sizeChanged.Connect([this] { ApplySafeArea(); });
    screenChanged_ = engine::Screen::changed().Connect([this] { ApplySafeArea(); });
    ApplySafeArea();
}

void UISafeArea::OnDestroy() {
    sizeChanged_.Disconnect();
    screenChanged_.Disconnect();
}

void UISafeArea::ApplySafeArea() {
    if (!rectTransform || applying_) return;
    applying_ = true;
    // Read even when the parent is to be filled, so minAnchor and maxAnchor then describe the safe
    // area rather than the anchors in use.
    ReadSafeArea(safeArea, minAnchor, maxAnchor);
    if (FillsParent())
        rectTransform->SetAnchors({0, 0}, {1, 1});
    else
        rectTransform->SetAnchors({0, minAnchor.y}, {1, maxAnchor.y});
    applying_ = false;
}

}  // namespace game
