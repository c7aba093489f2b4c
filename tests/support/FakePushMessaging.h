#pragma once
// A scripted push-messaging service: the token request is answered with `currentToken` on the next
// frame (through engine::MainThread); Deliver* raise the notifications as the platform would.
#include <string>

#include "engine/core/MainThread.h"
#include "services/push/PushMessaging.h"

namespace test {

class FakePushMessaging final : public services::PushMessaging {
  public:
    void Subscribe(TokenHandler onToken, MessageHandler onMessage) override {
        onToken_ = std::move(onToken);
        onMessage_ = std::move(onMessage);
        ++subscriptions;
    }
    void RequestToken(TokenHandler answer) override {
        ++requests;
        engine::MainThread::Post([answer = std::move(answer), token = currentToken] { answer(token); });
    }
    void DeliverToken(const std::string& token) {
        if (onToken_) onToken_(token);
    }
    void DeliverMessage(const services::PushMessage& message) {
        if (onMessage_) onMessage_(message);
    }
    [[nodiscard]] bool subscribed() const { return static_cast<bool>(onToken_); }

    std::string currentToken;
    int subscriptions = 0;
    int requests = 0;

  private:
    TokenHandler onToken_;
    MessageHandler onMessage_;
};

}  // namespace test
