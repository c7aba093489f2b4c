/*
 * Turns the manager's events into positions of the strip. Initialisation and size changes rebuild
 * the offset table and place the strip at once, while a shown screen starts a coroutine that
 * slides it there. The screen type's numeric value is the index into the table, so the order of
 * the strip's children must follow that enumeration.
 */
#include "game/ui/SlidePanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void SlidePanel::Awake() {
    sizeWatch_ = transform()->sizeChanged.Connect([this] { SetPanels(nullptr); });
    ERR_FAIL_NULL(homeManager);
    initialize_ = homeManager->OnInitialize.Connect<&SlidePanel::SetPanels>(this);
    shown_ = homeManager->OnShowScreen.Connect<&SlidePanel::DragToScreen>(this);
}

void SlidePanel::SetPanels(UIHomeScreenManager* /*sender*/) {
    ComputeOffsets();
    SetStartingPanel();
}

void SlidePanel::ComputeOffsets() {
    ERR_FAIL_NULL(panelContainer);
    const size_t n = panelContainer->childCount();
    panelPositions.assign(n, 0.0f);
    if (n == 0) return;
    const float w = panelContainer->GetChild(0)->rect().width;
    // With panels 1080 wide the offsets are 0, -1080, -2160 and so on: the strip moves left to
    // reveal panels further right.
    for (size_t i = 0; i < n; ++i) panelPositions[i] = -static_cast<float>(i) * w;
}

float SlidePanel::OffsetOf(UIHomeScreenType category) const {
    const auto i = static_cast<size_t>(category);
    // A type with no panel, or a table not yet built, falls back to 0, the first panel's offset.
    return i < panelPositions.size() ? panelPositions[i] : 0.0f;
}

void SlidePanel::SetStartingPanel() {
    ERR_FAIL_NULL(panelContainer);
    const engine::Vector2 p = panelContainer->anchoredPosition();
    panelContainer->SetAnchoredPosition({OffsetOf(startingPanel), p.y});
}

void SlidePanel::DragToScreen(UIHomeScreen* obj) {
    ERR_FAIL_NULL(panelContainer);
    if (!obj || !gameObject()->activeInHierarchy()) return;
    const engine::Vector2 from = panelContainer->anchoredPosition();
    StartCoroutine(SmoothMove(from, {OffsetOf(obj->Category), from.y}, 0.25f));
}

engine::Task SlidePanel::SmoothMove(engine::Vector2 start, engine::Vector2 end, float seconds) {
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime() / seconds;
        // The last step can overshoot: frames of 0.1 s over 0.25 s give 0.4, 0.8 and 1.2, and the
        // clamp makes that last one land exactly on the end.
        const float u = std::clamp(t, 0.0f, 1.0f);
        const float s = 3 * u * u - 2 * u * u * u;
        if (panelContainer) panelContainer->SetAnchoredPosition(start + (end - start) * s);
        co_await engine::NextFrame{};
    }
}

}  // namespace game
