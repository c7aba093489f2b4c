#pragma once
// The home scene: the update check, the server-status gate, the first-time tutorial and the
// how-to-play window, over the home screen's frame. The tabs of the home screen are added to
// `content` by the main game's layout (BuildTabs).
#include <functional>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace scenes {

class HomeScene {
  public:
    static constexpr const char* kName = "Home";
    static void Build(engine::Scene& scene);

    // Where the home screen's own content goes; set by the main game's layout.
    static inline std::function<void(engine::GameObject* content)> BuildTabs;
};

}  // namespace scenes
