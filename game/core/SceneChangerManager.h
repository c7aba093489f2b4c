#pragma once
// Moves between scenes: at once, or through the one-frame loading transition (the Loading screen
// shown, one frame, then hidden as the named scene loads).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneChangerManager : public engine::Component {
  public:
    engine::GameObject* loading = nullptr;  // optional loading indicator

    void ChangeScene(const std::string& sceneName);
    void Exit();
    void LoadWhenCompleted(const std::string& sceneName);
    // The loading transition itself; also started directly by other sign-ins.
    engine::Task WaitUntilServerLoad(std::string sceneName);
};

}  // namespace game
