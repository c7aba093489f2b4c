#pragma once
// Knows the home scene's tab screens and bottom-bar buttons, shows the selected tab and announces
// the change. One per home scene, handed by the home layout to each component that needs it (their
// `homeManager` field). Screens, buttons and panels subscribe to OnInitialize when they awaken; the
// manager raises it once on its first frame (after every awakening of the scene), then selects the
// Menu tab. Only the manager raises its notifications; anyone may subscribe through the sinks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Sink.h"
#include "game/ui/UIHomeScreenType.h"

namespace game {

class UIHomeScreen;
class UIBottomBarButton;

class UIHomeScreenManager : public engine::Component {
  public:
    std::vector<UIHomeScreen*> HomeScreens;
    std::vector<UIBottomBarButton*> HomeButtons;
    UIHomeScreen* ActiveScreen = nullptr;

  private:
    engine::Event<UIHomeScreenManager*> initialize_;
    engine::Event<UIHomeScreen*> showScreen_;
    engine::Event<UIBottomBarButton*> buttonPress_;

  public:
    const engine::Sink<UIHomeScreenManager*> OnInitialize{initialize_};
    const engine::Sink<UIHomeScreen*> OnShowScreen{showScreen_};
    // Carries nullptr when no button has the category.
    const engine::Sink<UIBottomBarButton*> OnButtonPress{buttonPress_};

    void ButtonPressed(UIHomeScreenType button);
    // Does nothing when the active screen already has the category or no screen has it. The
    // screen shown before is not hidden: the strip's position decides what the player sees.
    void ShowHomeScreen(UIHomeScreenType screen);
    void AddHomeScreen(UIHomeScreen* homeScreen);
    void RemoveHomeScreen(UIHomeScreen* homeScreen);
    void AddHomeButton(UIBottomBarButton* homeButton);
    void RemoveHomeButton(UIBottomBarButton* homeButton);
    [[nodiscard]] UIHomeScreen* FindHomeScreenByCategory(UIHomeScreenType category) const;
    [[nodiscard]] UIBottomBarButton* FindHomeButtonByCategory(UIHomeScreenType category) const;
    // The shown tab's place in the strip (its category's value), the one tab index that the bar, the
    // drag pager and the swipe detector all move; -1 before a tab is shown.
    [[nodiscard]] int ActiveIndex() const;
    void InitializeManager() {}

    void Start() override;

  private:
    bool initialized_ = false;
};

}  // namespace game
