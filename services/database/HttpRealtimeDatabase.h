#pragma once
// The realtime database over HTTP ("/db/v1/...", docs/protocol.md), with the signed-in user's ID
// token from the identity provider. A watch is a server-sent event stream kept open while it is
// wanted: when it drops (the server restarts, the network goes) it is opened again with the shared
// back-off, and the first event of the new stream brings the current value, so no change is lost.
// A call or stream refused for an ID token that ran out has the identity provider renew it, and is
// made again with the new one.
#include <map>
#include <memory>
#include <set>

#include "engine/net/Backoff.h"
#include "engine/net/HttpTransport.h"
#include "services/database/EventStreamParser.h"
#include "services/database/RealtimeDatabase.h"

namespace services {

class IdentityProvider;

class HttpRealtimeDatabase final : public RealtimeDatabase {
  public:
    // `baseUrl` without a trailing slash; `transport` nullptr uses engine::Http's at each call.
    HttpRealtimeDatabase(std::string baseUrl, IdentityProvider& identity,
                         engine::HttpTransport* transport = nullptr);
    ~HttpRealtimeDatabase() override;
    HttpRealtimeDatabase(const HttpRealtimeDatabase&) = delete;
    HttpRealtimeDatabase& operator=(const HttpRealtimeDatabase&) = delete;

    void SetRawJsonValue(const std::string& path, const std::string& rawJson) override;
    void RemoveValue(const std::string& path) override;
    void GetValue(const std::string& path, OnValue ok, std::function<void(const Error&)> fail) override {
        GetValue(path, std::move(ok), std::move(fail), true);
    }
    [[nodiscard]] WatchId Watch(const std::string& path, OnValue onValue) override;
    void Unwatch(WatchId id) override;

    // Streams opened so far by all watches (first openings and reopenings); for tests.
    [[nodiscard]] int streamsOpened() const { return streamsOpened_; }

  private:
    struct Watcher {
        std::string path;
        OnValue onValue;
        std::unique_ptr<EventStreamParser> parser;
        engine::Backoff backoff;
        engine::HttpRequestId request = 0;
    };
    void Open(WatchId id);
    void Reopen(WatchId id);
    // `retry`: a call refused for an ID token that ran out is made once more with a renewed one.
    void Post(const std::string& op, const std::string& body,
              std::function<void(const engine::HttpResponse&)> done, bool retry = true);
    void GetValue(const std::string& path, OnValue ok, std::function<void(const Error&)> fail, bool retry);
    [[nodiscard]] engine::HttpTransport& transport() const;

    std::string baseUrl_;
    IdentityProvider& identity_;
    engine::HttpTransport* transport_;
    std::map<WatchId, std::unique_ptr<Watcher>> watchers_;
    WatchId nextId_ = 1;
    std::set<engine::HttpRequestId> inFlight_;
    int streamsOpened_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
