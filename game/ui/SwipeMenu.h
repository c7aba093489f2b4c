#pragma once
// The drag pager of the home strip: the player drags the strip sideways, and on release it snaps
// to a tab and selects it. Keeps its own tab index, apart from the swipe detector's and the
// bottom bar's. Drag movements are ignored while a snap runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Transform;
}

namespace game {

class LateralButtonAnimation;

class SwipeMenu : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
public:
    engine::Transform* panel = nullptr;
    std::vector<engine::Transform*> menus;
    float snapSpeed = 10;
    int currentMenuIndex = 1;
    bool isDragging = false;
    bool isSnapping = false;
    float panelWidth = 0;
    float minPosition = 0;
    float maxPosition = 0;
    LateralButtonAnimation* lateralButtonAnimation = nullptr;  // found on "Botones" when not set

    void OnDrag(engine::PointerEventData& e) override { DragMoved(e.delta); }
    void OnEndDrag(engine::PointerEventData& e) override { DragEnded(e.delta); }
    // Each receives the pointer's movement since the previous drag notification.
    void DragMoved(engine::Vector2 delta);
    void DragEnded(engine::Vector2 delta);
    void SnapToMenu(int menuIndex);
    engine::Task SmoothSnap(engine::Vector2 targetPosition);
    // Highlights the tab's icon, then selects the tab through its bottom-bar button; only 0..3.
    void CustomFunction(int menuIndex);

    void Start() override;
    // A snap stopped by deactivation must not leave drags ignored for good.
    void OnDisable() override { isSnapping = false; }

private:
    [[nodiscard]] int LastIndex() const { return static_cast<int>(menus.size()) - 1; }
    engine::CoroutineHandle snap_;
};

}  // namespace game
