#pragma once
// The quiz scene: the question card, four answer buttons, the category, the counter and the timer
// of the game whose settings are current (game::CurrentSettings), and the end screen that counts
// the points up and leads back to Home.
namespace engine {
class Scene;
}

namespace scenes {

class QuizScene {
  public:
    static constexpr const char* kName = "Quiz";
    static void Build(engine::Scene& scene);
};

}  // namespace scenes
