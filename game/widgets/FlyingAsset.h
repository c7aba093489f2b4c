#pragma once
// A picture that flies to a target and lands there (an earned ticket flying to the balance). The
// flight accelerates: each frame `timer` grows by the frame's game time and the progress
// `lerpSpd` by timer × speed. On arrival the target's object is shown, the flying object hidden
// and lastTicket (if any) shown.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class FlyingAsset : public engine::Component {
  public:
    float speed = 5;
    engine::Transform* endPos = nullptr;
    engine::Vector3 startPos{};
    engine::Transform* lastTicket = nullptr;
    float timer = 0;
    float lerpSpd = 0;
    bool started = false;

    // lastTicketTrans may be nullptr.
    void StartFlying(engine::Transform* endPosition, engine::Transform* lastTicketTrans);

    void Update() override;
};

}  // namespace game
