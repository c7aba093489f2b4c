#pragma once
// The realtime JSON database as the game sees it: values at paths ("/users/<uid>"), read once,
// written and removed without waiting, and watched: a watcher hears the value at its path once
// after subscribing and after every change, on the main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "services/Error.h"

namespace services {

struct DataSnapshot {
    bool exists = false;
    std::string rawJson;  // empty when !exists
};

class RealtimeDatabase {
  public:
    using WatchId = uint64_t;
    using OnValue = std::function<void(const DataSnapshot&)>;

    virtual ~RealtimeDatabase() = default;

    // `rawJson` must be JSON text; the write is not awaited (a failure is logged).
    virtual void SetRawJsonValue(const std::string& path, const std::string& rawJson) = 0;
    virtual void RemoveValue(const std::string& path) = 0;
    virtual void GetValue(const std::string& path, OnValue ok, std::function<void(const Error&)> fail) = 0;
    // Keeps watching until Unwatch, across dropped connections.
    [[nodiscard]] virtual WatchId Watch(const std::string& path, OnValue onValue) = 0;
    virtual void Unwatch(WatchId id) = 0;
};

}  // namespace services
