/*
 * Forwards each control to GameEvents; RefreshUi raises the display notification last, after both
 * data notifications have been raised.
 */
#include "game/core/RefreshUI.h"

#include "game/core/GameEvents.h"

namespace game {

void RefreshUI::RefreshUi() {
    GameEvents::RefreshTitleData();
    GameEvents::RefreshUserData();
    GameEvents::RefreshUI();
}

void RefreshUI::RefreshUserData() {
    GameEvents::RefreshUserData();
}

void RefreshUI::RefreshTitleData() {
    GameEvents::RefreshTitleData();
}

}  // namespace game
