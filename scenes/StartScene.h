#pragma once
// The first scene: the application context with its four services, the start-up sign-in, the
// display-name gate with the name prompt they share, the server-off pop-up and the terms pop-up.
// A player who is let through and has accepted the terms goes to "Home" with the loading
// transition; a failed sign-in goes to "MainMenu".
namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace scenes {

class StartScene {
  public:
    static constexpr const char* kName = "Start";
    static constexpr int kNameLimit = 25;

    static void Build(engine::Scene& scene);
    // The application context and its services (UIManager, ImageDownloader, UserData, TitleData).
    static engine::GameObject* BuildContext();
};

}  // namespace scenes
