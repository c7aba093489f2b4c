#pragma once
// Fills its label with "v. " and the installed application's version when created. Uses the label
// on its own object unless one is set.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class GameVersionDisplay : public engine::Component {
  public:
    engine::Text* versionText = nullptr;

    void Awake() override;
};

}  // namespace game
