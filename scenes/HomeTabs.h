#pragma once
// The home screen's four tabs in one sideways strip, with the bottom bar "Botones" (which marks the
// shown tab) and the swipe and drag navigation. The Menu tab carries the main game's entry: the
// ticket counter, the five ticket slots with the flying tickets, the play button, the texts from
// "InfoTrivolta", the ticket reset and its countdown. The other tabs show their title and an empty state for
// now.
namespace engine {
class GameObject;
}

namespace scenes {

class HomeTabs {
  public:
    static constexpr float kTabWidth = 1080;
    static constexpr float kBarHeight = 220;

    // Builds the tabs under `content` (a full-screen object of the home scene's canvas).
    static void Build(engine::GameObject* content);
};

}  // namespace scenes
