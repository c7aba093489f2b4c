/*
 * Keeps the lists of screens and bar buttons and turns a tab choice into a shown screen.
 * ButtonPressed announces the button, then ShowHomeScreen activates the matching screen and
 * announces it in turn. The lists fill while Start raises initialize_, so the first selection has
 * to follow that raise.
 */
#include "game/ui/UIHomeScreenManager.h"

#include <algorithm>

#include "game/ui/UIBottomBarButton.h"
#include "game/ui/UIHomeScreen.h"

namespace game {
void UIHomeScreenManager::Start() {
    // Raising it a second time would make screens and buttons add themselves to the lists twice.
    if (!initialized_) {
        initialized_ = true;
        initialize_.Raise(this);
    }
    ButtonPressed(UIHomeScreenType::Menu);
}

void UIHomeScreenManager::ButtonPressed(UIHomeScreenType button) {
    // Raised on every press, even when the tab is already shown and no screen announcement
    // follows.
    buttonPress_.Raise(FindHomeButtonByCategory(button));
    ShowHomeScreen(button);
}

void UIHomeScreenManager::ShowHomeScreen(UIHomeScreenType screen) {
    if (ActiveScreen && ActiveScreen->Category == screen) return;
    UIHomeScreen* found = FindHomeScreenByCategory(screen);
    if (!found) return;
    found->ShowCanvasGroup();
    // Set before the raise, so a listener that asks for ActiveIndex gets the new tab.
    ActiveScreen = found;
    showScreen_.Raise(found);
}

void UIHomeScreenManager::AddHomeScreen(UIHomeScreen* homeScreen) {
    HomeScreens.push_back(homeScreen);
}
void UIHomeScreenManager::RemoveHomeScreen(UIHomeScreen* homeScreen) {
    std::erase(HomeScreens, homeScreen);
    // Otherwise ActiveIndex would read a destroyed screen; now it gives -1 until another one is
    // shown.
    if (ActiveScreen == homeScreen) ActiveScreen = nullptr;
}
void UIHomeScreenManager::AddHomeButton(UIBottomBarButton* homeButton) {
    HomeButtons.push_back(homeButton);
}
void UIHomeScreenManager::RemoveHomeButton(UIBottomBarButton* homeButton) {
    std::erase(HomeButtons, homeButton);
}

UIHomeScreen* UIHomeScreenManager::FindHomeScreenByCategory(UIHomeScreenType category) const {
    auto it = std::find_if(HomeScreens.begin(), HomeScreens.end(),
                           [&](auto* s) { return s->Category == category; });
    // If two screens share a category, the one added first is found.
    return it == HomeScreens.end() ? nullptr : *it;
}

int UIHomeScreenManager::ActiveIndex() const {
    return ActiveScreen ? static_cast<int>(ActiveScreen->Category) : -1;
}

UIBottomBarButton* UIHomeScreenManager::FindHomeButtonByCategory(UIHomeScreenType category) const {
    auto it = std::find_if(HomeButtons.begin(), HomeButtons.end(),
                           [&](auto* b) { return b->Category == category; });
    return it == HomeButtons.end() ? nullptr : *it;
}

}  // namespace game
