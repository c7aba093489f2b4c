#pragma once
// Fills the birth date lists on the form's first frame: years from this year down to 1900, months
// 1 to 12, days 1 to 31 (impossible dates are caught when the form is sent).
#include "engine/core/Component.h"

namespace engine {
class Dropdown;
}

namespace game {

class FillDates : public engine::Component {
  public:
    engine::Dropdown* dayDropdown = nullptr;
    engine::Dropdown* monthDropdown = nullptr;
    engine::Dropdown* yearDropdown = nullptr;

    void Start() override;
};

}  // namespace game
