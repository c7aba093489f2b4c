#pragma once
// The desktop has no push-messaging service: no token is ever issued and no message arrives, so
// the token request answers (on the next frame) with an empty token.
#include "services/push/PushMessaging.h"

namespace services {

class DesktopPushMessaging final : public PushMessaging {
  public:
    void Subscribe(TokenHandler, MessageHandler) override {}
    void RequestToken(TokenHandler answer) override;
};

}  // namespace services
