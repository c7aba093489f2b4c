/*
 * Collects small stateless steps that read the installed services, the device and the preferences
 * for the sign-in components.
 */
#include "game/signin/SignInSteps.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/SystemInfo.h"
#include "engine/crypto/Nonce.h"
#include "game/core/PrefsKeys.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"
#include "services/platform/AppleSignIn.h"

namespace game::signin {

services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}

std::string DeviceId() {
    return engine::SystemInfo::deviceUniqueIdentifier();
}

std::string AppleToken(const services::AppleCredential& credential) {
    // Built from the byte range, so the token needs no terminating zero.
    return std::string(credential.identityToken.begin(), credential.identityToken.end());
}

std::string FreshHashedNonce() {
    // The raw nonce is dropped here, so only the hash reaches the caller.
    return engine::Nonce::GenerateHashedNonce(engine::Nonce::GenerateRawNonce());
}

void MarkLinked() {
    prefs::Set(prefs::kLoggedIn, 1);
    engine::PlayerPrefs::Save();
}

}  // namespace game::signin
