#pragma once
// The home screen's leaderboard tab: a switch between the main game's current season, its
// previous season and the challenge boards, each a white card of ranked rows over the player's own
// row, with page controls. The enrolment runs when the tab is built into a live home screen; the
// board on view is fetched each time it comes into view (game::LeaderboardRefresh).
namespace engine {
class GameObject;
}
namespace game {
class UIHomeScreenManager;
}

namespace scenes {

class LeaderboardTab {
  public:
    static constexpr int kChallengeRows = 5;

    // Builds the tab's content under `content` (the tab's 1080 x 1700 area, centred), whose
    // showings `homeManager` announces.
    static void Build(engine::GameObject* content, game::UIHomeScreenManager* homeManager);
};

}  // namespace scenes
