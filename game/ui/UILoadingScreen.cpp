/*
 * Passes each progress value raised by the manager straight to the fill image, without smoothing;
 * if no manager exists when Awake runs, nothing is connected and the bar keeps its laid-out fill.
 */
#include "game/ui/UILoadingScreen.h"

#include "engine/ui/Image.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void UILoadingScreen::Awake() {
    Singleton* context = Singleton::Instance();
    if (game::UIManager* manager = context ? context->UIManager() : nullptr)
        progress_ = manager->onLoadingScreen.Connect([this](float value) { LoadBar(value); });
}

void UILoadingScreen::OnDestroy() {
    progress_.Disconnect();
}

void UILoadingScreen::LoadBar(float value) {
    if (loadingScreenFill) loadingScreenFill->fillAmount = value;
}

}  // namespace game
