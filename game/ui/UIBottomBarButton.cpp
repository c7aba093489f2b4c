/*
 * Ties a bar button to the home manager in both directions: a press goes out through
 * ButtonPressed, and the selected look comes back through OnScreenShown. A press alone does not
 * change the look. Awake must connect before the manager raises OnInitialize, because that is when
 * the button joins its list.
 */
#include "game/ui/UIBottomBarButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"

namespace game {

void UIBottomBarButton::Awake() {
    ERR_FAIL_NULL(homeManager);
    initialize_ = homeManager->OnInitialize.Connect<&UIBottomBarButton::Initialize>(this);
    shown_ = homeManager->OnShowScreen.Connect<&UIBottomBarButton::OnScreenShown>(this);
}

void UIBottomBarButton::Initialize(UIHomeScreenManager* sender) {
    sender->AddHomeButton(this);
    // Takes the button out of the manager's list when it is destroyed, so no dangling pointer
    // stays there; the guard skips this if the manager went first.
    registration_ =
        engine::ScopedConnection(engine::Guard(sender, [sender, this] { sender->RemoveHomeButton(this); }));
}

void UIBottomBarButton::SelectScreen() {
    SelectScreen(Category);
}

void UIBottomBarButton::SelectScreen(UIHomeScreenType category) {
    ERR_FAIL_NULL(homeManager);
    homeManager->ButtonPressed(category);
}

void UIBottomBarButton::OnScreenShown(UIHomeScreen* screen) {
    SetSelected(screen && screen->Category == Category);
}

void UIBottomBarButton::SetSelected(bool selected) {
    selected_ = selected;
    if (selectedMark) selectedMark->SetActive(selected);
    for (engine::Graphic* graphic : tinted)
        if (graphic) graphic->color = selected ? selectedColor : idleColor;
}

}  // namespace game
