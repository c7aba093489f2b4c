#pragma once
// A yes-or-no window. Callers add what to confirm to actionConfirmed at run time; ConfirmAction
// runs it and then cancels; Cancel removes those run-time actions (the layout's stay) and hides
// the window (its own object unless set).
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ConfirmationWindow : public engine::Component {
  public:
    engine::Text* title = nullptr;
    engine::GameObject* window = nullptr;
    engine::ActionList<> actionConfirmed;

    void SetTitle(const std::string& text);
    void ConfirmAction();
    void Cancel();
};

}  // namespace game
