#pragma once
// The push-messaging service: token-received and message-received notifications, and an
// asynchronous request for the current token (answered with an empty text when there is none).
// Answers and notifications arrive on the main thread.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct PushMessage {
    std::string from;
    std::vector<std::pair<std::string, std::string>> data;  // in arrival order
    bool hasNotification = false;
};

class PushMessaging {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;
    virtual ~PushMessaging() = default;
    // One subscriber at a time; a later call replaces the handlers; empty handlers unsubscribe.
    virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
    virtual void RequestToken(TokenHandler answer) = 0;
};

}  // namespace services
