#pragma once
// The subscribers of a ChangeFeed by channel, shared by its implementations: adding and removing
// are safe while a delivery runs, and a removed handler is never called after Remove returns.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/ChangeFeed.h"

namespace server {

class HandlerList {
  public:
    uint64_t Add(const std::string& channel, ChangeFeed::Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[++next_] = {channel, std::move(handler)};
        return next_;
    }
    void Remove(uint64_t id) {
        // Waits for a delivery in progress: the caller may free what the handler uses.
        std::lock_guard delivering(delivering_);
        std::lock_guard lock(mutex_);
        handlers_.erase(id);
    }
    void Deliver(const std::string& channel, const std::string& message) {
        std::lock_guard delivering(delivering_);
        std::vector<ChangeFeed::Handler> matching;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, entry] : handlers_) {
                if (entry.first == channel) matching.push_back(entry.second);
            }
        }
        for (const auto& handler : matching) handler(channel, message);
    }

  private:
    std::recursive_mutex delivering_;
    std::mutex mutex_;
    std::map<uint64_t, std::pair<std::string, ChangeFeed::Handler>> handlers_;
    uint64_t next_ = 0;
};

}  // namespace server
