#pragma once
// The loading screen's bar, following the manager's loading progress. The tips are laid out with
// the screen and shown by no operation.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Image;
}

namespace game {

class UILoadingScreen : public engine::Component {
  public:
    engine::Image* loadingScreenFill = nullptr;
    std::vector<std::string> tips;

    // The bar's fill amount, 0..1.
    void LoadBar(float value);

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::ScopedConnection progress_;
};

}  // namespace game
