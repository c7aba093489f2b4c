/*
 * Erases an account in two stages: a server call first, and the local clean-up only in its success
 * callback. A failed call therefore leaves preferences and session untouched, and the same request
 * is made again later through backoff_. Without a back end nothing happens at all.
 */
#include "game/accounts/DeleteAccountSettings.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/PlayerPrefs.h"
#include "game/accounts/AccountSession.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void DeleteAccountSettings::Awake() {
    // On other platforms the whole object is switched off, so the option does not show there.
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer)
        gameObject()->SetActive(false);
}

void DeleteAccountSettings::PopUpDeleteAccount() {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::DeleteAccount, true, 0.1f);
}

void DeleteAccountSettings::DeleteAccount() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->CallServerFunction("BorrarCuenta", nlohmann::json(),
                                engine::Guard(this,
                                              [](const nlohmann::json&) {
                                                  // Quit comes last: the emptied preferences are saved
                                                  // and the session is cleared while the app still
                                                  // runs.
                                                  engine::PlayerPrefs::DeleteAll();
                                                  engine::PlayerPrefs::Save();
                                                  AccountSession::Clear();
                                                  engine::Application::Quit();
                                              }),
                                engine::Guard(this, [this](const services::Error&) {
                                    backoff_.Retry(engine::Guard(this, [this] { DeleteAccount(); }));
                                }));
}

}  // namespace game
