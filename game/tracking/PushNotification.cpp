/*
 * Keeps the newest push token and drives its registration. Both ways a token can arrive store it,
 * raise generation_, reset the back-off and call RegisterForPush, in that order. A failed
 * registration schedules RegisterForPush again, and the generation number ties each failure and
 * repeat to the token it was started for.
 */
#include "game/tracking/PushNotification.h"

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"
#include "services/push/PushMessaging.h"

namespace game {

void PushNotification::Start() {
    auto* push = services::Services::Get().pushMessaging;
    if (!push) return;
    push->Subscribe(engine::Guard(this, [this](const std::string& token) { OnTokenReceived(token); }),
                    engine::Guard(this, [this](const services::PushMessage& m) { OnMessageReceived(m); }));
    push->RequestToken(engine::Guard(this, [this](const std::string& token) {
        pushToken_ = token;
        // The number must rise before RegisterForPush, which captures it; otherwise the new
        // request would share its number with the older token's.
        ++generation_;
        backoff_.Reset();
        RegisterForPush();
    }));
}

void PushNotification::OnDestroy() {
    if (auto* push = services::Services::Get().pushMessaging) push->Subscribe(nullptr, nullptr);
}

void PushNotification::OnTokenReceived(const std::string& token) {
    // The token itself is a credential of the device: it is not written to the log.
    engine::Log::Info("Push token received");
    pushToken_ = token;
    ++generation_;
    backoff_.Reset();
    RegisterForPush();
}

void PushNotification::RegisterForPush() {
    // An empty token ends the attempt without scheduling a repeat; registration resumes when a
    // token arrives.
    if (pushToken_.empty()) {
        engine::Log::Info("No push token to register");
        return;
    }
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    const int generation = generation_;
    backend->RegisterPushToken(pushToken_, kConfirmationMessage,
                               engine::Guard(this,
                                             [this] {
                                                 backoff_.Reset();
                                                 engine::Log::Info("Push token registered");
                                             }),
                               engine::Guard(this, [this, generation](const services::Error& error) {
                                   // If token 1 fails after token 2 has arrived, 1 differs from 2
                                   // and the old failure schedules nothing, leaving the back-off
                                   // to the newer token.
                                   if (generation != generation_) return;
                                   backoff_.Retry(engine::Guard(this, [this, generation] {
                                       // Checked a second time because a newer token can arrive
                                       // during the wait, after the failure itself was accepted.
                                       if (generation == generation_) RegisterForPush();
                                   }));
                                   engine::Log::Error("Push token registration failed: " + error.ToString());
                               }));
}

void PushNotification::OnMessageReceived(const services::PushMessage& message) {
    engine::Log::Info("Push message from: " + message.from);
    for (const auto& [key, value] : message.data)
        engine::Log::Info("Push message data: " + key + "," + value);
    if (message.hasNotification) engine::Log::Info("Push message carries a notification");
}

}  // namespace game
