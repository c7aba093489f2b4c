#pragma once
// The log-in state in the settings: shows `loggedIn` with the registered e-mail after a log-in or
// refresh of this run, else `loggedOut`. Follows the screen manager's log-in signals from its first
// frame on, and reads the state it starts in from AccountSession.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AccountStatus : public engine::Component {
  public:
    engine::GameObject* loggedIn = nullptr;
    engine::GameObject* loggedOut = nullptr;
    engine::Text* emailText = nullptr;

    void Start() override;
    void OnDestroy() override;
    void Show(bool isLoggedIn);

  private:
    engine::ScopedConnection hide_;
    engine::ScopedConnection show_;
};

}  // namespace game
