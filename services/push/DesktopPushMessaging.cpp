/*
 * Answers a token request through the main-thread queue, never inside the call.
 */
#include "services/push/DesktopPushMessaging.h"

#include "engine/core/MainThread.h"

namespace services {

void DesktopPushMessaging::RequestToken(TokenHandler answer) {
    engine::MainThread::Post([answer = std::move(answer)] { answer(""); });
}

}  // namespace services
