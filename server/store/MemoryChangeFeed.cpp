/*
 * Delivers each message inside the Publish call, on the caller's thread, with no queue: Publish
 * returns once the channel's handlers have run. Subscriptions are ids in one shared HandlerList.
 */
#include "server/store/ChangeFeed.h"
#include "server/store/HandlerList.h"

namespace server {

namespace {

class MemoryChangeFeed final : public ChangeFeed {
  public:
    void Publish(const std::string& channel, const std::string& message) override {
        handlers_.Deliver(channel, message);
    }
    std::unique_ptr<Subscription> Subscribe(const std::string& channel, Handler handler) override {
        const uint64_t id = handlers_.Add(channel, std::move(handler));
        return std::make_unique<Subscription>([this, id] { handlers_.Remove(id); });
    }
    std::unique_ptr<Subscription> OnResumed(std::function<void()>) override {
        // ~Subscription tests its cancel function, so a null one makes destruction do nothing.
        return std::make_unique<Subscription>(nullptr);
    }

  private:
    HandlerList handlers_;
};

}  // namespace

std::unique_ptr<ChangeFeed> MakeMemoryChangeFeed() {
    return std::make_unique<MemoryChangeFeed>();
}

}  // namespace server
