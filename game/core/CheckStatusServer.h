#pragma once
// The server-status gate: when created, shows the server-off pop-up with the server's message
// while the title data's "ServerStatus" says exactly "Off", and hides it for any other status.
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace game {

class ServerStatusPopUp;

class CheckStatusServer : public engine::Component {
  public:
    ServerStatusPopUp* StatusPopUp = nullptr;

    void Awake() override;

  private:
    void Check();
    engine::Backoff backoff_;
};

}  // namespace game
