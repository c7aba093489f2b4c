#pragma once
// Gives every panel in `panels` its own width, keeping each panel's height: when the home screen
// manager initialises and whenever its own rectangle changes size. Without panels it does nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace game {

class UIHomeScreenManager;

class UISetWidthSize : public engine::Component {
  public:
    engine::Transform* rectTransform = nullptr;  // its own when none is set
    // Optional: without one only size changes set the widths.
    UIHomeScreenManager* homeManager = nullptr;
    std::vector<engine::Transform*> panels;

    UISetWidthSize() = default;
    UISetWidthSize(const UISetWidthSize&) = delete;
    UISetWidthSize& operator=(const UISetWidthSize&) = delete;

    void SetWidth();

    void Awake() override;

  private:
    engine::ScopedConnection sizeChanged_;
    engine::ScopedConnection initialize_;
};

}  // namespace game
