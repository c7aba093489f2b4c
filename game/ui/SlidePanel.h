#pragma once
// Moves the home strip to the tab the manager shows. The strip's children are the tab panels,
// left to right, each as wide as the first; offset i is -i times that width.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "game/ui/UIHomeScreenType.h"

namespace engine {
class Transform;
}

namespace game {

class UIHomeScreen;
class UIHomeScreenManager;

class SlidePanel : public engine::Component {
  public:
    UIHomeScreenManager* homeManager = nullptr;
    engine::Transform* panelContainer = nullptr;
    std::vector<float> panelPositions;
    UIHomeScreenType startingPanel = UIHomeScreenType::Menu;

    // The offsets from the strip's children, then the starting panel. Runs on the manager's
    // initialisation and again whenever this panel's size changes.
    void SetPanels(UIHomeScreenManager* sender);
    void SetStartingPanel();
    // Slides the strip to the screen's tab over 0.25 s.
    void DragToScreen(UIHomeScreen* obj);
    // Smooth-step from start to end; a new move runs alongside a running one.
    engine::Task SmoothMove(engine::Vector2 start, engine::Vector2 end, float seconds);

    void Awake() override;

  private:
    void ComputeOffsets();
    [[nodiscard]] float OffsetOf(UIHomeScreenType category) const;
    engine::ScopedConnection sizeWatch_, initialize_, shown_;
};

}  // namespace game
