/*
 * Raises the manager's screen selection event for its own type, true to open and false to close;
 * it holds no reference to a screen and gets no result back.
 */
#include "game/ui/UIScreenSelector.h"

#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {
namespace {
void Select(ScreenType type, bool enable) {
    Singleton* context = Singleton::Instance();
    if (game::UIManager* manager = context ? context->UIManager() : nullptr)
        manager->OnScreenSelection.Raise(type, enable, UIScreenSelector::kFade);
}
}  // namespace

void UIScreenSelector::OpenScreen() {
    Select(screenType, true);
}

void UIScreenSelector::CloseScreen() {
    Select(screenType, false);
}

}  // namespace game
