#pragma once
// Offers a guest on iOS to keep their game with Apple: `offer` (the button that calls
// SingWithApple::LogInWithAppleAsGuest) shows only while the signed-in user is a guest without an
// Apple identity on iOS, and goes on the frame the link lands. On an object that stays active.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class AppleLinkOffer : public engine::Component {
  public:
    engine::GameObject* offer = nullptr;

    void Start() override { Update(); }
    void Update() override;

    [[nodiscard]] static bool Offered();
};

}  // namespace game
