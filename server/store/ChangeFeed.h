#pragma once
// Change notifications between server processes (publish/subscribe on named channels): a process
// that changed something a client may be watching publishes it, and every process with a watcher
// of that channel hears it. In memory for one process; over Redis pub/sub for many. Delivery is at
// most once: a subscriber that was away (Redis restarting) misses what was published meanwhile,
// so a watcher reads the truth from the store when it (re)subscribes.
#include <functional>
#include <memory>
#include <string>

namespace server {

class RedisClient;

class ChangeFeed {
  public:
    using Handler = std::function<void(const std::string& channel, const std::string& message)>;

    // Unsubscribes when destroyed; must not outlive its feed.
    class Subscription {
      public:
        explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
        ~Subscription() {
            if (cancel_) cancel_();
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

      private:
        std::function<void()> cancel_;
    };

    virtual ~ChangeFeed() = default;
    // Throws StoreUnavailable when the channel's server cannot be reached.
    virtual void Publish(const std::string& channel, const std::string& message) = 0;
    // `handler` runs on the feed's own thread (or, in memory, on the publisher's), never after the
    // subscription is gone.
    [[nodiscard]] virtual std::unique_ptr<Subscription> Subscribe(const std::string& channel,
                                                                  Handler handler) = 0;
    // `resumed` runs on the feed's thread each time the feed listens again after losing its server:
    // whatever was published meanwhile was missed, and the subscriber reads the truth again. Never
    // in memory, which loses nothing.
    [[nodiscard]] virtual std::unique_ptr<Subscription> OnResumed(std::function<void()> resumed) = 0;
};

[[nodiscard]] std::unique_ptr<ChangeFeed> MakeMemoryChangeFeed();
[[nodiscard]] std::unique_ptr<ChangeFeed> MakeRedisChangeFeed(RedisClient& redis);

}  // namespace server
