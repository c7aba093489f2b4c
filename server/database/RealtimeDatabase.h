#pragma once
// The realtime JSON database: one document per user, stored in the server's database, values read
// and written at paths inside it, and watchers (server-sent event streams) told the value at their
// path on subscribe and after every change to it. Writes of one process are applied one at a time
// and told to the watchers in the order they were stored, so a watcher never sees an older value
// after a newer one. A watcher costs no thread: the front's event loops carry the streams.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/database/DatabasePath.h"
#include "server/store/ChangeFeed.h"
#include "server/store/Store.h"

namespace server {

class HttpStream;

class RealtimeDatabase {
  public:
    // A user's whole document, serialised, may be at most this long.
    static constexpr size_t kMaxDocumentBytes = 256u << 10;
    // Streams hear a comment line this often, so that proxies keep them and clients notice a dead one.
    static constexpr int kKeepAliveMs = 15'000;
    // How often the streams' token expiries are checked.
    static constexpr int kExpiryCheckMs = 1'000;
    // The feed's channel of the database's changes.
    static constexpr const char* kChannel = "database";

    struct Value {
        bool exists = false;
        nlohmann::json value;  // null when !exists
        int64_t version = 0;   // of the user's document; 0 before its first write
    };

    RealtimeDatabase(Store& store, ChangeFeed& feed, std::function<int64_t()> nowMillis);
    ~RealtimeDatabase();
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    [[nodiscard]] Value Get(const DatabasePath& path) const;
    // Stores `value` at the path (null removes it) and tells the watchers. Throws ApiError 413 when
    // the document would grow past its limit (nothing is then stored), StoreError on a storage failure.
    void Set(const DatabasePath& path, const nlohmann::json& value);
    void Remove(const DatabasePath& path) { Set(path, nullptr); }
    // Whether an ID token, by its SHA-256 digest, is still good.
    using TokenCheck = std::function<bool(const std::string& tokenDigest)>;

    // Sends the present value on the stream at once, then every change, until `expiresMs` (the
    // server's clock), when it sends the "expired" event and ends the stream. `tokenDigest` names the
    // ID token it was opened with, checked again when the user's sessions end (SessionsEnded).
    void Watch(const DatabasePath& path, const std::shared_ptr<HttpStream>& stream, int64_t expiresMs,
               std::string tokenDigest = {});
    // Some sessions of the user ended: its streams whose token the check no longer finds good get
    // the "revoked" event and end, on every process.
    void SessionsEnded(const std::string& uid);
    // Set once, before serving; without it SessionsEnded ends nothing.
    void SetTokenCheck(TokenCheck check) { tokenCheck_ = std::move(check); }

    // A deleted user's document goes in the deleting transaction; afterwards its watchers hear that
    // nothing is there and their streams end.
    static void DeleteUser(Transaction& tx, const std::string& uid);
    void UserDeleted(const std::string& uid);

    [[nodiscard]] size_t watcherCount() const;
    // One server-sent event carrying the value at the path.
    [[nodiscard]] static std::string Event(const DatabasePath& path, const Value& value);

  private:
    struct Watcher {
        DatabasePath path;
        std::shared_ptr<HttpStream> stream;
        std::string lastEvent;  // without its id line: an unchanged value is not sent again
        int64_t version = -1;   // of the last document told
        int64_t expiresMs = 0;
        std::string tokenDigest;
    };
    struct Document {
        nlohmann::json value;
        int64_t version = 0;
    };
    [[nodiscard]] Document Load(Transaction& tx, const std::string& uid) const;
    void Tell(const std::string& uid, const Document& document);
    // A change published by a process (this one's are told already).
    void Heard(const std::string& message);
    // The feed is back after an outage: the watched documents are read again.
    void Resync();
    void Reload(const std::string& uid);
    void EndStreamsOf(const std::string& uid);
    void EndRevoked(const std::string& uid);
    void Expire(int64_t nowMs);
    [[nodiscard]] static std::string EventAt(const DatabasePath& path, const Document& document);
    static bool SendValue(Watcher& watcher, const Document& document, const std::string& event);
    void KeepAlive();

    Store& store_;
    ChangeFeed& feed_;
    std::function<int64_t()> now_;
    const std::string origin_;  // this process, in the messages it publishes
    TokenCheck tokenCheck_;     // set before serving
    // Held across a write and its telling, and across a subscription's first read and its
    // registration, so that no change falls between the two.
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Watcher>> watchers_;  // by uid
    size_t watcherCount_ = 0;

    std::mutex pingMutex_;
    std::condition_variable pingWake_;
    bool stopping_ = false;
    std::thread pinger_;
    // Last: unsubscribed first, before what the handlers use goes.
    std::unique_ptr<ChangeFeed::Subscription> changes_;
    std::unique_ptr<ChangeFeed::Subscription> resumed_;
};

}  // namespace server
