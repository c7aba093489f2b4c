#pragma once
// Switches one object when a log-in succeeds or a winner report finally fails: the manager's
// log-in hide signal sets the target's active state to `status`, the show signal to the opposite.
// Subscribes on its first frame (not when created) and unsubscribes when destroyed.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace game {

class UIHideOnLogin : public engine::Component {
  public:
    engine::GameObject* target = nullptr;
    bool status = false;

    void Hide();
    void ShowUp();

    void Start() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection hide_;
    engine::ScopedConnection show_;
};

}  // namespace game
