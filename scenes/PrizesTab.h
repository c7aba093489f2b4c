#pragma once
// The home screen's Premios tab: the medal counters, the list of prizes and notifications
// (PricesMenu) with its empty state and new-prize badge, and the windows it opens: the prize
// detail with its claim button, the notification with its code, and the leaderboard results with
// their medals (LeaderboardNotificationsSetUp, which polls wherever the home scene runs).
namespace engine {
class GameObject;
}
namespace game {
class UIHomeScreenManager;
}

namespace scenes {

class PrizesTab {
  public:
    // Builds the tab's content under `tab`; the windows go to the root canvas above it. The list is
    // read again whenever `homeManager` shows the tab.
    static void Build(engine::GameObject* tab, game::UIHomeScreenManager* homeManager);
};

}  // namespace scenes
