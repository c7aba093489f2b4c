#pragma once
// The drag pager of the home strip: the player drags the strip sideways, the strip following the
// finger one to one, and on release it snaps to a tab and selects it. A drag past half a tab goes to
// the nearest tab; a shorter one that is a swipe (SwipeGesture: far enough, or a quick flick) goes
// one tab that way; anything less springs back. The tab it starts from is the home manager's shown
// tab, the one index the bar and the swipe detector move too. Drag movements are ignored while a
// snap runs.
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
class UIHomeScreenManager;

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
    LateralButtonAnimation* lateralButtonAnimation = nullptr;
    // The home scene's manager: its shown tab is where a drag starts from (optional).
    UIHomeScreenManager* homeManager = nullptr;  // found on "Botones" when not set

    void OnDrag(engine::PointerEventData& e) override { DragMoved(e.delta); }
    void OnEndDrag(engine::PointerEventData& e) override { DragEnded(e.delta); }
    // Each receives the pointer's movement since the previous drag notification, in screen pixels;
    // the end's movement was already delivered as a drag movement.
    void DragMoved(engine::Vector2 delta);
    void DragEnded(engine::Vector2 delta);
    void SnapToMenu(int menuIndex);
    engine::Task SmoothSnap(engine::Vector2 targetPosition);
    // Highlights the tab's icon, then selects the tab through its bottom-bar button; only 0..3.
    void CustomFunction(int menuIndex);

    // Whether a drag of the strip is under way or ended in this frame: that gesture is the pager's.
    [[nodiscard]] bool HandlesGesture() const;

    void Start() override;
    // A snap stopped by deactivation must not leave drags ignored for good.
    void OnDisable() override { isSnapping = false; }

  private:
    [[nodiscard]] int LastIndex() const { return static_cast<int>(menus.size()) - 1; }
    [[nodiscard]] int ShownIndex() const;
    engine::CoroutineHandle snap_;
    int dragStart_ = 0;  // the tab the drag began on
    float speed_ = 0;    // design units per second of the last movement
    int64_t dragEndFrame_ = -1;
};

}  // namespace game
