#pragma once
// Knows the home scene's tab screens and bottom-bar buttons, shows the selected tab and announces
// the change. One per home scene. Screens, buttons and panels subscribe to OnInitialize when they
// awaken; the manager raises it once on its first frame (after every awakening of the scene), then
// selects the Menu tab.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/UIHomeScreenType.h"

namespace game {

class UIHomeScreen;
class UIBottomBarButton;

class UIHomeScreenManager : public engine::Component {
public:
    // The manager of the current scene, looked up on first use and again after it was destroyed;
    // nullptr when the loaded scenes have none.
    [[nodiscard]] static UIHomeScreenManager* Instance();

    std::vector<UIHomeScreen*> HomeScreens;
    std::vector<UIBottomBarButton*> HomeButtons;
    UIHomeScreen* ActiveScreen = nullptr;
    engine::Event<UIHomeScreenManager*> OnInitialize;
    engine::Event<UIHomeScreen*> OnShowScreen;
    // Carries nullptr when no button has the category.
    engine::Event<UIBottomBarButton*> OnButtonPress;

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

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline UIHomeScreenManager* instance_ = nullptr;
    bool initialized_ = false;
};

}  // namespace game
