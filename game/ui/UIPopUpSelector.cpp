/*
 * Turns a control's open or close call into a selection event carrying the type, the direction and
 * the fixed fade time; the subscribed pop-ups do the rest.
 */
#include "game/ui/UIPopUpSelector.h"

#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {
namespace {
void Select(PopUpType type, bool enable) {
    Singleton* context = Singleton::Instance();
    if (game::UIManager* manager = context ? context->UIManager() : nullptr)
        manager->OnPopUpSelection.Raise(type, enable, UIPopUpSelector::kFade);
}
}  // namespace

void UIPopUpSelector::OpenScreen() {
    Select(type, true);
}

void UIPopUpSelector::CloseScreen() {
    Select(type, false);
}

}  // namespace game
