#pragma once
// Drops the staged ticket reward, so that the next play-entry widget animates nothing.
#include "engine/core/Component.h"
#include "game/tickets/SetPlay.h"

namespace game {

class CancelTicketAnimation : public engine::Component {
  public:
    void CancelAnimation() { SetPlay::ticketAmount = 0; }
};

}  // namespace game
