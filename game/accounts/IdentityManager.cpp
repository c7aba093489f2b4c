/*
 * Keeps one component as the shared access point to the identity provider and mirrors its
 * signed-in user in user_. The handle is taken lazily in Auth, which also subscribes
 * AuthStateChanged; until then user_ stays empty. OnDestroy undoes the subscription and frees the
 * instance slot.
 */
#include "game/accounts/IdentityManager.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "services/Services.h"

namespace game {

IdentityManager* IdentityManager::Instance() {
    if (instance_) return instance_;
    auto* object = engine::GameObject::Create("IdentityManager");
    engine::DontDestroyOnLoad(object);
    // Awake sets instance_, which the next line returns.
    object->AddComponent<IdentityManager>();
    return instance_;
}

void IdentityManager::Awake() {
    if (instance_) return;  // a later holder is not made the instance
    instance_ = this;
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

void IdentityManager::OnDestroy() {
    // Unsubscribes only while the services still hold the same provider, so a replaced one is not
    // touched through the old pointer.
    if (auth_ && services::Services::Get().identityProvider == auth_)
        auth_->SignedInUserChanged.Remove<&IdentityManager::AuthStateChanged>(this);
    auth_ = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

services::IdentityProvider* IdentityManager::Auth() {
    if (auth_) return auth_;
    auth_ = services::Services::Get().identityProvider;
    if (!auth_) return nullptr;
    auth_->SignedInUserChanged.Add<&IdentityManager::AuthStateChanged>(this);
    // Called by hand because a user who signed in before the subscription raises no event here.
    AuthStateChanged();
    return auth_;
}

bool IdentityManager::LoggedIn() {
    auto* auth = Auth();
    return user_.has_value() && auth && auth->SignedInUser().has_value();
}

void IdentityManager::AuthStateChanged() {
    if (!auth_) return;
    const auto& current = auth_->SignedInUser();
    // Only the id counts: a guest "u1" who links an e-mail is still "u1", and user_ keeps the
    // earlier record.
    const bool same =
        current.has_value() == user_.has_value() && (!current || current->userId == user_->userId);
    if (same) return;
    const bool signedIn = current.has_value();
    if (!signedIn && user_) engine::Log::Info("Signed out " + user_->userId);
    user_ = current;
    if (signedIn) engine::Log::Info("Signed in " + user_->userId);
}

}  // namespace game
