#include "game/ui/UIHomeScreenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/ui/UIBottomBarButton.h"
#include "game/ui/UIHomeScreen.h"

namespace game {
namespace {
UIHomeScreenManager*& Cached() {
    static UIHomeScreenManager* cached = nullptr;
    return cached;
}
const bool kReset = engine::ProcessState::OnReset([] { Cached() = nullptr; });
}  // namespace

UIHomeScreenManager* UIHomeScreenManager::Instance() {
    UIHomeScreenManager*& cached = Cached();
    if (cached && !cached->destroyRequested()) return cached;
    cached = nullptr;
    for (engine::Scene* scene : engine::SceneManager::loadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (root && !root->destroyRequested())
                if (auto* found = root->GetComponentInChildren<UIHomeScreenManager>(true)) return cached = found;
    return nullptr;
}

void UIHomeScreenManager::Awake() { Cached() = this; }

void UIHomeScreenManager::Start() {
    if (!initialized_) {
        initialized_ = true;
        OnInitialize.Raise(this);
    }
    ButtonPressed(UIHomeScreenType::Menu);
}

void UIHomeScreenManager::OnDestroy() {
    if (Cached() == this) Cached() = nullptr;
}

void UIHomeScreenManager::ButtonPressed(UIHomeScreenType button) {
    OnButtonPress.Raise(FindHomeButtonByCategory(button));
    ShowHomeScreen(button);
}

void UIHomeScreenManager::ShowHomeScreen(UIHomeScreenType screen) {
    if (ActiveScreen && ActiveScreen->Category == screen) return;
    UIHomeScreen* found = FindHomeScreenByCategory(screen);
    if (!found) return;
    found->ShowCanvasGroup();
    ActiveScreen = found;
    OnShowScreen.Raise(found);
}

void UIHomeScreenManager::AddHomeScreen(UIHomeScreen* homeScreen) { HomeScreens.push_back(homeScreen); }
void UIHomeScreenManager::RemoveHomeScreen(UIHomeScreen* homeScreen) {
    std::erase(HomeScreens, homeScreen);
    if (ActiveScreen == homeScreen) ActiveScreen = nullptr;
}
void UIHomeScreenManager::AddHomeButton(UIBottomBarButton* homeButton) { HomeButtons.push_back(homeButton); }
void UIHomeScreenManager::RemoveHomeButton(UIBottomBarButton* homeButton) { std::erase(HomeButtons, homeButton); }

UIHomeScreen* UIHomeScreenManager::FindHomeScreenByCategory(UIHomeScreenType category) const {
    auto it = std::find_if(HomeScreens.begin(), HomeScreens.end(), [&](auto* s) { return s->Category == category; });
    return it == HomeScreens.end() ? nullptr : *it;
}

int UIHomeScreenManager::ActiveIndex() const {
    return ActiveScreen ? static_cast<int>(ActiveScreen->Category) : -1;
}

UIBottomBarButton* UIHomeScreenManager::FindHomeButtonByCategory(UIHomeScreenType category) const {
    auto it = std::find_if(HomeButtons.begin(), HomeButtons.end(), [&](auto* b) { return b->Category == category; });
    return it == HomeButtons.end() ? nullptr : *it;
}

}  // namespace game
