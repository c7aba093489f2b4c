/*
 * Keeps raw JSON text in a map keyed by the full path and turns each change into posted callbacks.
 * Writes, removals and new watches all go through Tell, which posts one notification for each
 * matching watcher. The value is captured at the time of the call, while the watcher is looked up
 * again at delivery. The database must still exist when the posted notifications run, because they
 * reach back into it.
 */
#pragma once
// An in-memory realtime database: values by path, watchers told on the next frame (through
// engine::MainThread) after subscribing and after each change, reads answered on the next frame.
// `failReads` makes reads fail; `writes` records every write and removal in order.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "services/database/RealtimeDatabase.h"

namespace test {

class FakeRealtimeDatabase final : public services::RealtimeDatabase {
  public:
    void SetRawJsonValue(const std::string& path, const std::string& rawJson) override {
        writes.emplace_back(path, rawJson);
        values[path] = rawJson;
        Tell(path);
    }
    void RemoveValue(const std::string& path) override {
        // An empty optional marks a removal in the log; it is recorded even if the path held
        // nothing.
        writes.emplace_back(path, std::nullopt);
        values.erase(path);
        Tell(path);
    }
    void GetValue(const std::string& path, OnValue ok,
                  std::function<void(const services::Error&)> fail) override {
        ++reads;
        // Read at the time of the call, so changing the flag later does not alter a read already
        // posted. Failed reads count in reads too.
        if (failReads) {
            engine::MainThread::Post([fail] { fail({services::ErrorCode::ConnectionFailed, "offline", 0}); });
            return;
        }
        const auto snapshot = Snapshot(path);
        engine::MainThread::Post([ok, snapshot] { ok(snapshot); });
    }
    [[nodiscard]] WatchId Watch(const std::string& path, OnValue onValue) override {
        const WatchId id = next_++;
        watchers_[id] = {path, std::move(onValue)};
        // Only the new watcher is told, and this happens even when the path has no value yet.
        Tell(path, id);
        return id;
    }
    void Unwatch(WatchId id) override { watchers_.erase(id); }

    [[nodiscard]] size_t watcherCount() const { return watchers_.size(); }
    [[nodiscard]] services::DataSnapshot Snapshot(const std::string& path) const {
        auto it = values.find(path);
        if (it == values.end()) return {};
        return {true, it->second};
    }

    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, std::optional<std::string>>> writes;
    bool failReads = false;
    int reads = 0;

  private:
    void Tell(const std::string& path, std::optional<WatchId> only = std::nullopt) {
        for (const auto& [id, w] : watchers_) {
            // Paths must be equal: a write to "a/b" does not reach a watcher on "a".
            if (w.first != path || (only && *only != id)) continue;
            const auto snapshot = Snapshot(path);
            const WatchId watch = id;
            engine::MainThread::Post([this, watch, snapshot] {
                // Looked up by id so that a watcher removed after the post is not called. Two
                // writes before the next frame give two calls, each with its own value.
                auto it = watchers_.find(watch);
                if (it != watchers_.end()) it->second.second(snapshot);
            });
        }
    }
    std::map<WatchId, std::pair<std::string, OnValue>> watchers_;
    WatchId next_ = 1;
};

}  // namespace test
