#pragma once
// The eye beside a password field: shows the password in plain text or masks it again, keeping it.
#include "engine/core/Component.h"

namespace engine {
class InputField;
}

namespace game {

class InputFieldEye : public engine::Component {
  public:
    engine::InputField* field = nullptr;

    void ShowPass();
    void HidePass();
    // Switches between the two; for a single eye button.
    void Toggle();
};

}  // namespace game
