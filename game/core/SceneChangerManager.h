#pragma once
// Moves between scenes: at once, or through the one-frame loading transition (the Loading screen
// shown, one frame, then hidden as the named scene loads).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerInfoManager;

class SceneChangerManager : public engine::Component {
  public:
    engine::GameObject* loading = nullptr;  // optional loading indicator

    void ChangeScene(const std::string& sceneName);
    void Exit();
    void LoadWhenCompleted(const std::string& sceneName);
    // The loading transition itself; also started directly by other sign-ins.
    engine::Task WaitUntilServerLoad(std::string sceneName);
    // The record of the cloud save's player holder (the cloud-save manager made first if there is
    // none); none when the manager has no holder. Defined with the cloud save (game/save), which
    // sits above this folder.
    [[nodiscard]] std::shared_ptr<PlayerInfoManager> SetPlayer();
};

}  // namespace game
