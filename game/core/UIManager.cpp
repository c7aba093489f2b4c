/*
 * Turns each call into notifications and leaves the work to the subscribers. Nothing is stored or
 * checked, so a repeated call, or an end without a start, is passed on as it comes.
 */
#include "game/core/UIManager.h"

namespace game {

void UIManager::SetScreen(ScreenType type, bool enable, float fadeDuration) {
    OnScreenSelection.Raise(type, enable, fadeDuration);
}

void UIManager::SetPopUp(PopUpType popUpType, bool enable, float fadeDuration) {
    OnPopUpSelection.Raise(popUpType, enable, fadeDuration);
}

void UIManager::HideUI() {
    OnChangeUIStatus.Raise(UIStatus::Hide);
}

void UIManager::ShowUI() {
    OnChangeUIStatus.Raise(UIStatus::Show);
}

// The hide goes out first, so the interface is told to hide before any start subscriber runs.
void UIManager::LoadingStart() {
    OnChangeUIStatus.Raise(UIStatus::Hide);
    onLoadingScreenStart.Raise();
}

void UIManager::Loading(float value) {
    onLoadingScreen.Raise(value);
}

void UIManager::LoadingFinished() {
    onLoadingScreenEnd.Raise();
}

void UIManager::HideObjects() {
    onHideObj.Raise();
}

void UIManager::ShowObjects() {
    onShowObj.Raise();
}

void UIManager::RefreshUI(engine::Scene* /*scene*/, engine::LoadSceneMode /*mode*/) {
    onUIRefresh.Raise();
}

}  // namespace game
