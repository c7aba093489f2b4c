#pragma once
// Switches one drawing surface with the manager's interface status: Show enables it, Hide disables
// it, any other value changes nothing. Without a canvas set it uses the one on its own object.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/UIStatus.h"

namespace engine {
class Canvas;
}

namespace game {

class UICanvasHide : public engine::Component {
  public:
    engine::Canvas* canvas = nullptr;

    void HideUI(UIStatus status);

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection status_;
};

}  // namespace game
