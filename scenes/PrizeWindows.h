#pragma once
// The pop-up windows of the Premios tab, built on the root canvas: the notification with its code
// (PopUpType Notification), the leaderboard results (PopUpType NotificationLeaderboard) and the
// prize detail with its claim button (ScreenType ClaimPrice).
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
    struct Claim {
        engine::Text* title = nullptr;
        engine::Text* description = nullptr;
        engine::Button* claimButton = nullptr;
        engine::Text* notice = nullptr;  // shown when claims are not available yet
    };

    [[nodiscard]] static game::NotificationScreen* Notification(engine::GameObject* canvas);
    [[nodiscard]] static game::LeaderboardNotificationsSetUp* LeaderboardResults(engine::GameObject* canvas);
    [[nodiscard]] static Claim ClaimScreen(engine::GameObject* canvas);
};

}  // namespace scenes
