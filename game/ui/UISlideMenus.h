#pragma once
// The swipe detector of the home screen: a quick horizontal swipe shows the neighbouring tab. It
// keeps its own tab index (apart from the drag pager's and the bottom bar's) and pauses while any
// screen or pop-up is open: a request that opens something stops the touch watcher, one that
// closes something starts it again. At most one watcher runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/ui/Input.h"
#include "game/core/PopUpType.h"
#include "game/core/ScreenType.h"
#include "game/ui/UIHomeScreenType.h"

namespace game {

class UIHomeScreenManager;

class UISlideMenus : public engine::Component {
  public:
    UIHomeScreenManager* homeManager = nullptr;
    int currentMenu = 1;
    std::vector<UIHomeScreenType> menus{UIHomeScreenType::Notifications, UIHomeScreenType::Menu,
                                        UIHomeScreenType::Challenges, UIHomeScreenType::Leaderboard};

    void StartSwipe();
    void CancelSwipe();
    void HandleTouch();
    // dx, dy: the touch's movement during its last frame, in pixels.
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
    // While enabled.
    engine::ScopedConnection screenSelection_, popUpSelection_;
    engine::CoroutineHandle watcher_;
};

}  // namespace game
