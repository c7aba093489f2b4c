#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "server/store/ChangeFeed.h"
#include "server/store/HandlerList.h"
#include "server/store/RedisClient.h"
#include "server/store/Store.h"

namespace server {

namespace {

const std::string kPrefix = "trivia:feed:";
// The handlers of OnResumed, apart from every channel (whose names never hold a NUL).
const std::string kResumed = std::string(1, '\0') + "resumed";

// One subscriber connection per process, on every channel of the feed (a pattern), whose messages
// go to this process's handlers; it connects again after Redis went away.
class RedisChangeFeed final : public ChangeFeed {
  public:
    explicit RedisChangeFeed(RedisClient& redis) : redis_(redis) {
        thread_ = std::thread([this] { Listen(); });
        // Publishing right after start-up must reach this process's own subscribers too.
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, std::chrono::seconds(2), [this] { return listening_ || stop_; });
    }
    ~RedisChangeFeed() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            if (connection_) connection_->Shutdown();
        }
        ready_.notify_all();
        thread_.join();
    }

    void Publish(const std::string& channel, const std::string& message) override {
        (void)redis_.Command({"PUBLISH", kPrefix + channel, message});
    }
    std::unique_ptr<Subscription> Subscribe(const std::string& channel, Handler handler) override {
        const uint64_t id = handlers_.Add(channel, std::move(handler));
        return std::make_unique<Subscription>([this, id] { handlers_.Remove(id); });
    }
    std::unique_ptr<Subscription> OnResumed(std::function<void()> resumed) override {
        const uint64_t id = handlers_.Add(
            kResumed, [resumed = std::move(resumed)](const std::string&, const std::string&) { resumed(); });
        return std::make_unique<Subscription>([this, id] { handlers_.Remove(id); });
    }

  private:
    void Listen() {
        auto wait = std::chrono::milliseconds(50);
        bool lost = false;
        while (true) {
            // Outlives the try block: the destructor may shut it down until it is unregistered.
            std::unique_ptr<RedisConnection> connection;
            try {
                connection = redis_.Connect();
                {
                    std::lock_guard lock(mutex_);
                    if (stop_) return;
                    connection_ = connection.get();
                }
                (void)connection->Command({"PSUBSCRIBE", kPrefix + "*"});
                {
                    std::lock_guard lock(mutex_);
                    listening_ = true;
                }
                ready_.notify_all();
                if (lost) handlers_.Deliver(kResumed, {});
                lost = false;
                wait = std::chrono::milliseconds(50);
                while (true) {
                    RedisReply message = connection->Read();
                    // ["pmessage", pattern, channel, payload]
                    if (message.elements.size() == 4 && message.elements[0].text == "pmessage") {
                        handlers_.Deliver(message.elements[2].text.substr(kPrefix.size()),
                                          message.elements[3].text);
                    }
                }
            } catch (const StoreError&) {
                // Redis went away: subscribe again once it is back (what was published meanwhile is
                // missed, as the feed's contract says).
                std::unique_lock lock(mutex_);
                connection_ = nullptr;
                connection.reset();
                listening_ = false;
                lost = true;
                if (stop_) return;
                ready_.wait_for(lock, wait, [this] { return stop_; });
                if (stop_) return;
                wait = std::min(wait * 2, std::chrono::milliseconds(2000));
            }
        }
    }

    RedisClient& redis_;
    HandlerList handlers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    RedisConnection* connection_ = nullptr;
    bool listening_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<ChangeFeed> MakeRedisChangeFeed(RedisClient& redis) {
    return std::make_unique<RedisChangeFeed>(redis);
}

}  // namespace server
