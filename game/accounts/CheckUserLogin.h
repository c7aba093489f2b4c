#pragma once
// The silent log-in at start: on its first frame, when a refresh token is stored, refreshes both
// tokens at the account API; on success raises OnLogin and signals the logged-in state. A failure
// is only logged and leaves the stored tokens as they were.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace game {

class CheckUserLogin : public engine::Component {
  public:
    engine::ActionList<> OnLogin;

    void Start() override;
};

}  // namespace game
