#include "game/signin/AppleLinkOffer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace game {

bool AppleLinkOffer::Offered() {
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return false;
    auto* auth = services::Services::Get().identityProvider;
    if (!auth || !auth->SignedInUser()) return false;
    const auto& user = *auth->SignedInUser();
    return user.anonymous && !user.HasProvider(services::AppleIdCredential::kProviderId);
}

void AppleLinkOffer::Update() {
    // A link keeps the user id, so no change is announced: the user is read each frame instead.
    if (!offer) return;
    const bool wanted = Offered();
    if (offer->activeSelf() != wanted) offer->SetActive(wanted);
}

}  // namespace game
