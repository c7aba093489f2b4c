#pragma once
// The process-wide holder of the identity provider's handle: takes it on first use, follows the
// signed-in user (logging sign-ins and sign-outs) and answers whether a user is logged in.
#include <optional>

#include "engine/core/Component.h"
#include "services/identity/IdentityProvider.h"

namespace game {

class IdentityManager : public engine::Component {
  public:
    // The instance; one is made (and kept across scenes) when there is none.
    [[nodiscard]] static IdentityManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    // The provider's handle, subscribed to its user changes on first use; nullptr without one.
    services::IdentityProvider* Auth();
    [[nodiscard]] bool LoggedIn();
    void AuthStateChanged();

    [[nodiscard]] const std::optional<services::IdentityUser>& user() const { return user_; }

  private:
    static inline IdentityManager* instance_ = nullptr;
    services::IdentityProvider* auth_ = nullptr;
    std::optional<services::IdentityUser> user_;
};

}  // namespace game
