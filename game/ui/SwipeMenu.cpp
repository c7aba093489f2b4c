/*
 * Lets a finger drag the strip of menus and settles it on one of them. DragMoved shifts the panel
 * within its limits, DragEnded picks the target, and SnapToMenu starts the coroutine that glides
 * there while CustomFunction selects the matching bottom-bar button. Start must run first, as it
 * measures the width that the limits and targets are computed from.
 */
#include "game/ui/SwipeMenu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/ui/SwipeGesture.h"
#include "game/ui/UIBottomBarButton.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/widgets/LateralButtonAnimation.h"

namespace game {
namespace {
struct Tab {
    UIHomeScreenType category;
    const char* icon;
};
// The order is binding: the same menu index picks a panel, an entry here and a child of the button
// row.
constexpr std::array<Tab, 4> kTabs{{{UIHomeScreenType::Notifications, "Premios Icon"},
                                    {UIHomeScreenType::Menu, "Menu Icon"},
                                    {UIHomeScreenType::Challenges, "Desafios Icon"},
                                    {UIHomeScreenType::Leaderboard, "LeaderBoard Icon"}}};
}  // namespace

void SwipeMenu::Start() {
    panelWidth = menus.empty() || !menus[0] ? 0 : menus[0]->rect().width;
    // The last menu is reached at the most negative position: a width of 1080 and a last index of
    // 3 give -3240.
    minPosition = -panelWidth * static_cast<float>(std::max(0, LastIndex()));
    maxPosition = 0;
    SnapToMenu(currentMenuIndex);
}

// The manager's active tab comes first, because the tab can change without a drag; the own index
// serves when there is no manager or its answer is out of range.
int SwipeMenu::ShownIndex() const {
    const int shown = homeManager ? homeManager->ActiveIndex() : -1;
    return shown >= 0 && shown <= LastIndex() ? shown : currentMenuIndex;
}

bool SwipeMenu::HandlesGesture() const {
    // Stays true for the rest of the frame in which the drag ended, so code that asks after the
    // release still learns that the gesture was taken.
    return isDragging || dragEndFrame_ == engine::Time::frameCount();
}

void SwipeMenu::DragMoved(engine::Vector2 delta) {
    if (isSnapping) return;
    ERR_FAIL_NULL(panel);
    // Taken on the first move only, so the release is judged against the tab where the drag began.
    if (!isDragging) dragStart_ = ShownIndex();
    const float moved = delta.x * SwipeGesture::UnitsPerPixel(this);
    const float dt = engine::Time::unscaledDeltaTime();
    speed_ = dt > 0 ? moved / dt : 0;
    const engine::Vector2 p = panel->anchoredPosition();
    panel->SetAnchoredPosition({std::clamp(p.x + moved, minPosition, maxPosition), p.y});
    isDragging = true;
}

void SwipeMenu::DragEnded(engine::Vector2 /*delta*/) {
    if (!isDragging) return;
    ERR_FAIL_NULL(panel);
    const float x = panel->anchoredPosition().x;
    int nearest = 0;
    float best = INFINITY;
    for (int i = 0; i <= LastIndex(); ++i) {
        const float d = std::fabs(x + static_cast<float>(i) * panelWidth);
        if (d < best) best = d, nearest = i;
    }
    // With a width of 1080, a start at menu 1 and x at -1300, the offset is -220. That is under
    // half a width and too short for a plain swipe, so a fast leftward flick goes to menu 2 and a
    // slow release returns to 1. At x = -1700 the offset is -620, and the nearest menu, 2, wins
    // whatever the speed.
    const float offset = x + static_cast<float>(dragStart_) * panelWidth;  // above 0: moved right
    int target = dragStart_;
    if (std::fabs(offset) >= panelWidth * 0.5f)
        target = nearest;
    else
        target = std::clamp(dragStart_ - SwipeGesture::Direction({offset, 0}, speed_), 0,
                            std::max(0, LastIndex()));
    currentMenuIndex = target;
    SnapToMenu(target);
    CustomFunction(currentMenuIndex);
    isDragging = false;
    dragEndFrame_ = engine::Time::frameCount();
}

void SwipeMenu::SnapToMenu(int menuIndex) {
    currentMenuIndex = std::clamp(menuIndex, 0, std::max(0, LastIndex()));
    ERR_FAIL_NULL(panel);
    // A hidden menu still remembers the index, but its panel is not moved.
    if (!gameObject()->activeInHierarchy()) return;
    // Two snaps running together would pull the panel towards different targets.
    if (snap_.valid()) StopCoroutine(snap_);
    snap_ = StartCoroutine(
        SmoothSnap({-panelWidth * static_cast<float>(currentMenuIndex), panel->anchoredPosition().y}));
}

engine::Task SwipeMenu::SmoothSnap(engine::Vector2 targetPosition) {
    isSnapping = true;
    while ((panel->anchoredPosition() - targetPosition).magnitude() > 0.1f) {
        // Each frame covers a share of the remaining distance, so the glide slows as it nears the
        // target; the cap at 1 keeps a long frame from overshooting.
        const float f = std::min(1.0f, snapSpeed * engine::Time::deltaTime());
        const engine::Vector2 p = panel->anchoredPosition();
        panel->SetAnchoredPosition(p + (targetPosition - p) * f);
        co_await engine::NextFrame{};
    }
    // The loop stops within 0.1 of the target, so the exact position is set here.
    panel->SetAnchoredPosition(targetPosition);
    isSnapping = false;
}

void SwipeMenu::CustomFunction(int menuIndex) {
    if (menuIndex < 0 || menuIndex >= static_cast<int>(kTabs.size())) return;
    const Tab& tab = kTabs[static_cast<size_t>(menuIndex)];
    engine::GameObject* bar = engine::GameObject::Find("Botones");
    if (!bar) return;
    LateralButtonAnimation* highlight =
        lateralButtonAnimation ? lateralButtonAnimation : bar->GetComponent<LateralButtonAnimation>();
    // A missing icon or highlight skips only the animation; the screen is still selected below.
    if (engine::GameObject* icon = engine::GameObject::Find(tab.icon); icon && highlight)
        if (auto* image = icon->GetComponent<engine::Image>()) highlight->ButtonAnimation(image);
    engine::Transform* row = bar->transform()->childCount() > 1 ? bar->transform()->GetChild(1) : nullptr;
    if (!row || static_cast<size_t>(menuIndex) >= row->childCount()) return;
    if (auto* button =
            row->GetChild(static_cast<size_t>(menuIndex))->gameObject()->GetComponent<UIBottomBarButton>())
        button->SelectScreen(tab.category);
}

}  // namespace game
