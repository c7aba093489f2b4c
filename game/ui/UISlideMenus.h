#pragma once
// The swipe detector of the home screen: a horizontal swipe (SwipeGesture: far enough, or a quick
// flick, measured from where the touch began) anywhere on the screen shows the neighbouring tab of
// the one shown, the one tab index the bar and the drag pager move too. A touch that dragged the
// strip is the drag pager's, so one flick never moves two tabs. It pauses while any screen or pop-up
// is open: a request that opens something stops the touch watcher, one that closes something starts
// it again. At most one watcher runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/ui/Input.h"
#include "game/core/PopUpType.h"
#include "game/core/ScreenType.h"
#include "game/ui/UIHomeScreenType.h"

namespace game {

class SwipeMenu;
class UIHomeScreenManager;

class UISlideMenus : public engine::Component {
  public:
    UIHomeScreenManager* homeManager = nullptr;
    int currentMenu = 1;
    SwipeMenu* pager = nullptr;  // optional: the strip's drag pager
    std::vector<UIHomeScreenType> menus{UIHomeScreenType::Notifications, UIHomeScreenType::Menu,
                                        UIHomeScreenType::Challenges, UIHomeScreenType::Leaderboard};

    void StartSwipe();
    void CancelSwipe();
    void HandleTouch();
    // The touch has ended: its movement since it began, and its speed at the end, decide.
    void HandleSwipe(const engine::Touch& touch);
    void SwipeRight();
    void SwipeLeft();
    void SetScreen(ScreenType type, bool enable, float fadeDuration);
    void SetPopUp(PopUpType popUpType, bool enable, float fadeDuration);
    [[nodiscard]] bool watching() const { return watcher_.valid(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Task Watch();
    void Show();
    [[nodiscard]] int ShownIndex() const;
    engine::Vector2 touchStart_;
    float touchSpeed_ = 0;  // pixels per second of the touch's last movement
    // While enabled.
    engine::ScopedConnection screenSelection_, popUpSelection_;
    engine::CoroutineHandle watcher_;
};

}  // namespace game
