#pragma once
// Registers the device's push-message token with the game back end and logs arriving messages.
// On its first frame it subscribes to the push-messaging service and asks for the current token;
// every token received (answer or notification) is registered, so a token may be registered twice
// at start. A failed registration is repeated with the shared back-off (first repeat at once) until
// it succeeds; a newer token takes over the pending repeats.
#include <string>

#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace services {
struct PushMessage;
}

namespace game {

class PushNotification : public engine::Component {
  public:
    static constexpr const char* kConfirmationMessage = "Push notifications registered successfully";

    void Start() override;
    void OnDestroy() override;

    void RegisterForPush();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const services::PushMessage& message);

    [[nodiscard]] const std::string& pushToken() const { return pushToken_; }

  private:
    std::string pushToken_;
    engine::Backoff backoff_;
    int generation_ = 0;  // a newer token drops the repeats of the older one
};

}  // namespace game
