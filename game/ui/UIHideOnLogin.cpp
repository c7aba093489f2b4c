/*
 * Lets two signals of the UI manager set a target's active state, from Start until OnDestroy.
 */
#include "game/ui/UIHideOnLogin.h"

#include "engine/core/GameObject.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void UIHideOnLogin::Hide() {
    // With the default status of false, this deactivates the target and ShowUp activates it; true
    // swaps the two.
    if (target) target->SetActive(status);
}

void UIHideOnLogin::ShowUp() {
    if (target) target->SetActive(!status);
}

void UIHideOnLogin::Start() {
    Singleton* context = Singleton::Instance();
    game::UIManager* manager = context ? context->UIManager() : nullptr;
    if (!manager) return;
    hide_ = manager->onHideObj.Connect([this] { Hide(); });
    show_ = manager->onShowObj.Connect([this] { ShowUp(); });
}

void UIHideOnLogin::OnDestroy() {
    // The connections know when the manager is already gone.
    hide_.Disconnect();
    show_.Disconnect();
}

}  // namespace game
