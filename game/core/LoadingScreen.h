#pragma once
// The loading screen: loads a scene in the background and hides the listed objects while it is
// visible.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
}

namespace game {

class LoadingScreen : public engine::Component {
  public:
    std::vector<engine::GameObject*> turnOffObjects;

    void OnEnable() override;
    // Loads the scene in the background; it replaces the current one when the load completes.
    void StartLevel(const std::string& levelToLoad);
    void TurnObjectsOn();

  private:
    engine::Task LoadAsynchronously(std::string levelToLoad);
};

}  // namespace game
