/*
 * Shows one of two objects by log-in state. Start sets it once from AccountSession, then the two
 * signal connections switch it until OnDestroy drops them.
 */
#include "game/accounts/AccountStatus.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void AccountStatus::Start() {
    Show(AccountSession::LoggedIn());
    auto* context = Singleton::Instance();
    // Without a screen manager the state shown by the line above simply stays.
    if (!context || !context->UIManager()) return;
    // The signals read inverted: hide means logged in, show means logged out.
    hide_ = context->UIManager()->onHideObj.Connect([this] { Show(true); });
    show_ = context->UIManager()->onShowObj.Connect([this] { Show(false); });
}

void AccountStatus::OnDestroy() {
    hide_.Disconnect();
    show_.Disconnect();
}

void AccountStatus::Show(bool isLoggedIn) {
    if (loggedIn) loggedIn->SetActive(isLoggedIn);
    if (loggedOut) loggedOut->SetActive(!isLoggedIn);
    if (emailText) {
        const std::string email = AccountSession::Email();
        emailText->SetText(email.empty() ? "Sesión iniciada" : "Sesión iniciada: " + email);
    }
}

}  // namespace game
