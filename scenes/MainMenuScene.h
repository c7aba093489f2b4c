#pragma once
// The fallback scene: a Spanish message that the game could not connect, and a button that starts
// again from the first scene.
namespace engine {
class Scene;
}

namespace scenes {

class MainMenuScene {
  public:
    static constexpr const char* kName = "MainMenu";
    static void Build(engine::Scene& scene);
};

}  // namespace scenes
