#pragma once
// The home screen's Desafíos tab: the scrolling list of sponsored challenges (built by the
// challenge catalogue from the title data), the marker that tells a challenge became available,
// the challenge detail pop-up and the small "loading" pop-up of the sponsor's web link. Playing a
// challenge makes the challenges' settings current and opens the quiz scene.
#include <vector>

namespace engine {
class GameObject;
}

namespace game {
class ChallengeMainMenuIcons;
}

namespace scenes {

class ChallengesTab {
  public:
    static constexpr const char* kListButton = "Boton Desafio";
    static constexpr const char* kPlayButton = "Jugar Desafio (Button)";
    static constexpr const char* kPlayTwoButton = "Jugar Desafio Dos (Button)";
    static constexpr const char* kWebButton = "Web Desafio (Button)";

    // Builds the list under `tab` (the tab's content, 1080 x 1700) and the pop-ups under `overlay`
    // (a full-screen object drawn over the tabs and the bottom bar); `icons` are the main menu's
    // four challenge icons, bound by the catalogue.
    static void Build(engine::GameObject* tab, engine::GameObject* overlay,
                      const std::vector<game::ChallengeMainMenuIcons*>& icons = {});
};

}  // namespace scenes
