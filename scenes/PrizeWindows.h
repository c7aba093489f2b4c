#pragma once
// The pop-up windows of the Premios tab, built on the root canvas: the notification with its code
// (PopUpType Notification) and the leaderboard results (PopUpType NotificationLeaderboard). The prize
// detail with its claim is ClaimScreen.
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {
class NotificationScreen;
class LeaderboardNotificationsSetUp;
}  // namespace game

namespace scenes {

class PrizeWindows {
  public:
    [[nodiscard]] static game::NotificationScreen* Notification(engine::GameObject* canvas);
    [[nodiscard]] static game::LeaderboardNotificationsSetUp* LeaderboardResults(engine::GameObject* canvas);
};

}  // namespace scenes
