/*
 * Copies the cached title display name into the profile's texts and sends the player's edit to the
 * back end. Awake and Start both read the cache through CachedName; ChangeName writes to it only
 * once the back end has accepted, so a failed change leaves the shown name alone. currName carries
 * the name from the request to its success callback.
 */
#include "game/save/GetProfileName.h"

#include "engine/core/Guard.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

std::string GetProfileName::CachedName() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser() || !context->DataUser()->Data) return {};
    return context->DataUser()->Data->TitleDisplayName;
}

void GetProfileName::Awake() {
    GetAccount();
}

void GetProfileName::Start() {
    if (userNameText) userNameText->SetText(CachedName());
    // The account information may have come in after Awake, hence the second read in Start.
    // GetAccount also fills the placeholder and currName, which the line above leaves alone.
    if (!userNameText || userNameText->text().empty()) GetAccount();
}

void GetProfileName::GetAccount() {
    currName = CachedName();
    if (userNamePlaceholder) userNamePlaceholder->SetText(currName);
    if (userNameText) userNameText->SetText(currName);
}

void GetProfileName::ChangeName() {
    if (!inputFieldName || inputFieldName->text().empty()) return;
    currName = inputFieldName->text();
    services::Services::Get().gameBackend->SetDisplayName(
        currName,
        engine::Guard(this,
                      [this] {
                          retry_.Reset();
                          if (auto* context = Singleton::Instance(); context && context->DataUser())
                              context->DataUser()->CacheDisplayName(currName);
                          if (userNamePlaceholder) userNamePlaceholder->SetText(currName);
                          if (userNameText) userNameText->SetText(currName);
                      }),
        engine::Guard(this, [this](const services::Error& error) {
            if (error.code == services::ErrorCode::InvalidArgument) {
                retry_.Reset();
                onNameRejected.Invoke();
                return;
            }
            // A field emptied in the meantime ends the retries, because ChangeName returns before
            // it sends.
            retry_.Retry(engine::Guard(this, [this] { ChangeName(); }));
        }));
}

}  // namespace game
