/*
 * Keeps one JSON document per user in the store and sends its changes to open event streams. Set
 * changes the document in a write transaction, tells this process's watchers through Tell, then
 * publishes the uid and version; in another process Heard compares that version with its watchers'
 * and Reload fetches the document and tells them. mutex_ guards watchers_ and watcherCount_ and is
 * not recursive: Tell and SendValue expect it held, while Reload, EndStreamsOf, EndRevoked and
 * Expire take it themselves. The pinger_ thread ends expired streams and finds dead ones.
 */
#include "server/database/RealtimeDatabase.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "engine/crypto/SecureRandom.h"
#include "server/core/ServerLog.h"
#include "server/http/ApiError.h"
#include "server/http/HttpStream.h"
#include "server/store/RetryOnConflict.h"

namespace server {

namespace {
// Gives a pointer into `document`, or nullptr where nothing is stored; a stored null counts as
// nothing. Only objects are entered, so a key such as "0" does not reach into an array.
const nlohmann::json* Find(const nlohmann::json& document, const DatabasePath& path) {
    const nlohmann::json* node = &document;
    for (const auto& key : path.inside) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node->is_null() ? nullptr : node;
}

void Apply(nlohmann::json& document, const DatabasePath& path, const nlohmann::json& value) {
    if (value.is_null()) {
        if (path.inside.empty()) {
            document = nullptr;
            return;
        }
        // Removal walks to the parent without creating anything: a missing or non-object step
        // means there is nothing to remove. A parent left empty stays, so removing a/b from
        // {"a":{"b":1}} leaves {"a":{}}.
        nlohmann::json* node = &document;
        for (size_t i = 0; i + 1 < path.inside.size(); ++i) {
            if (!node->is_object()) return;
            auto it = node->find(path.inside[i]);
            if (it == node->end()) return;
            node = &*it;
        }
        if (node->is_object()) node->erase(path.inside.back());
        return;
    }
    // Writing below a value that is not an object replaces it with one, as a path names members.
    nlohmann::json* node = &document;
    // Setting a/b to 1 in {"a":5} turns 5 into {} and gives {"a":{"b":1}}. A key not there yet is
    // added as null, which the next round makes an object.
    for (const auto& key : path.inside) {
        if (!node->is_object()) *node = nlohmann::json::object();
        node = &(*node)[key];
    }
    *node = value;
}
}  // namespace

// Members start in the order they are declared, so the mutexes and stopping_ exist before pinger_
// runs, and the feed's handlers are subscribed only after the state they use.
RealtimeDatabase::RealtimeDatabase(Store& store, ChangeFeed& feed, std::function<int64_t()> nowMillis)
    : store_(store),
      feed_(feed),
      now_(std::move(nowMillis)),
      origin_(engine::SecureRandom::Hex(8)),
      pinger_([this] { KeepAlive(); }),
      changes_(feed.Subscribe(kChannel, [this](const std::string&, const std::string& m) { Heard(m); })),
      resumed_(feed.OnResumed([this] { Resync(); })) {}

RealtimeDatabase::~RealtimeDatabase() {
    changes_.reset();
    resumed_.reset();
    {
        // Set under pingMutex_, so the pinger cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(pingMutex_);
        stopping_ = true;
    }
    pingWake_.notify_all();
    pinger_.join();
}

RealtimeDatabase::Document RealtimeDatabase::Load(Transaction& tx, const std::string& uid) const {
    auto row = tx.QueryOne("SELECT value, version FROM database_documents WHERE uid = ?", {uid});
    if (!row) return {};
    Document document;
    // A removed document stays as "null", so that its versions keep growing.
    document.value = nlohmann::json::parse(row->Text(0), nullptr, false);
    if (document.value.is_discarded()) throw StoreError("a stored document is not JSON: " + uid);
    document.version = row->Int(1);
    return document;
}

RealtimeDatabase::Value RealtimeDatabase::Get(const DatabasePath& path) const {
    auto tx = store_.Begin(TxMode::Read);
    const Document document = Load(*tx, path.uid);
    Value out;
    out.version = document.version;
    if (const auto* found = Find(document.value, path)) {
        out.exists = true;
        out.value = *found;
    }
    return out;
}

void RealtimeDatabase::Set(const DatabasePath& path, const nlohmann::json& value) {
    std::unique_lock lock(mutex_);
    const bool postgres = store_.dialect() == SqlDialect::Postgres;
    // Another process may write the same document at once: its row is locked for the read and the
    // write (a first insert that collides is run again), so no write is lost and versions stay apart.
    const auto document = RetryOnConflict([&]() -> std::optional<Document> {
        // A retry runs all of this again from a fresh read, so nothing computed in an earlier try
        // carries over.
        auto tx = store_.Begin(TxMode::Write);
        if (postgres)
            (void)tx->Query("SELECT 1 FROM database_documents WHERE uid = ? FOR UPDATE", {path.uid});
        Document document = Load(*tx, path.uid);
        const nlohmann::json before = document.value;
        Apply(document.value, path, value);
        if (document.value == before) return std::nullopt;  // nothing changed: no version, no event
        ++document.version;
        std::string text = document.value.dump();
        // Measured on the whole document before anything is written: 262144 bytes still pass, one
        // more throws and leaves the stored row as it was.
        if (text.size() > kMaxDocumentBytes)
            throw ApiError(413, "ValueTooLarge", "the user's data would pass 256 KiB");
        tx->Execute(
            "INSERT INTO database_documents (uid, value, version, updated_ms) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (uid) DO UPDATE SET value = excluded.value, version = excluded.version, "
            "updated_ms = excluded.updated_ms",
            {path.uid, std::move(text), document.version, now_()});
        tx->Commit();
        return document;
    });
    if (!document) return;
    // Told before the lock goes, or a later write could reach the watchers first and this one
    // would be dropped as older.
    Tell(path.uid, *document);
    // Publishing without the lock keeps a slow feed from holding up other writes. Messages may
    // then go out in the wrong order, which Heard and SendValue bear because they compare
    // versions.
    lock.unlock();
    try {
        feed_.Publish(
            kChannel,
            nlohmann::json{{"origin", origin_}, {"uid", path.uid}, {"version", document->version}}.dump());
    } catch (const StoreError& e) {
        // Stored and told here; the other processes read it again when their feed is back.
        ServerLog::Warning(std::string("a change of the database was not published: ") + e.what());
    }
}

void RealtimeDatabase::Heard(const std::string& message) {
    // Parsed without exceptions: bad text becomes a discarded value, which is no object. The []
    // below adds a missing member as null, so an incomplete message fails the type checks.
    auto change = nlohmann::json::parse(message, nullptr, false);
    if (!change.is_object()) return;
    const auto& origin = change["origin"];
    const auto& who = change["uid"];
    if (!origin.is_string() || !who.is_string() || origin == origin_) return;
    const std::string uid = who;
    if (change["deleted"] == true) return EndStreamsOf(uid);
    if (change["revoked"] == true) return EndRevoked(uid);
    if (!change["version"].is_number_integer()) return;
    const int64_t version = change["version"];
    {
        std::lock_guard lock(mutex_);
        auto it = watchers_.find(uid);
        if (it == watchers_.end()) return;
        // A watcher at version 5 needs no read for a message about 5 or 4, but does for 6.
        const bool behind = std::any_of(it->second.begin(), it->second.end(),
                                        [version](const Watcher& w) { return w.version < version; });
        if (!behind) return;
    }
    Reload(uid);
}

// Reads outside the lock, so two reloads may finish in either order; SendValue drops the older.
// After a failed read the watchers stay as they are until a later change or Resync.
void RealtimeDatabase::Reload(const std::string& uid) {
    Document document;
    try {
        auto tx = store_.Begin(TxMode::Read);
        document = Load(*tx, uid);
    } catch (const StoreError& e) {
        ServerLog::Warning(std::string("a watched document could not be read again: ") + e.what());
        return;
    }
    std::lock_guard lock(mutex_);
    Tell(uid, document);
}

void RealtimeDatabase::Resync() {
    // The uids are copied because Reload takes mutex_ and may erase from watchers_. A user first
    // watched after the copy needs no reload, as Watch reads the store itself.
    std::vector<std::string> uids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [uid, list] : watchers_) uids.push_back(uid);
    }
    for (const auto& uid : uids) Reload(uid);
}

std::string RealtimeDatabase::Event(const DatabasePath& path, const Value& value) {
    const nlohmann::json data{{"path", path.Text()}, {"exists", value.exists}, {"value", value.value}};
    // Dumped on one line, with line breaks inside strings escaped, so a single data line holds it.
    // Bytes that are not UTF-8 are replaced instead of making dump throw.
    return "event: value\ndata: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n\n";
}

std::string RealtimeDatabase::EventAt(const DatabasePath& path, const Document& document) {
    Value value;
    value.version = document.version;
    if (const auto* found = Find(document.value, path)) {
        value.exists = true;
        value.value = *found;
    }
    return Event(path, value);
}

// False means the stream is no longer open, at which Tell and Watch let the watcher go.
bool RealtimeDatabase::SendValue(Watcher& watcher, const Document& document, const std::string& event) {
    // Reads of other processes' changes may come back out of order: an older one tells nothing.
    if (document.version <= watcher.version) return watcher.stream->open();
    // The version moves on even if this path's value is the same. When version 4 changes only a
    // sibling key, a watcher at 3 goes to 4 with nothing sent, and a late read of 3 is then
    // ignored.
    watcher.version = document.version;
    if (event == watcher.lastEvent) return watcher.stream->open();
    watcher.lastEvent = event;
    // The version as the event's id: a client that reconnects can tell whether it missed one.
    return watcher.stream->Send("id: " + std::to_string(document.version) + "\n" + event);
}

void RealtimeDatabase::Tell(const std::string& uid, const Document& document) {
    auto it = watchers_.find(uid);
    if (it == watchers_.end()) return;
    auto& list = it->second;
    // Watchers of one path (a player's devices, a benchmark's thousands) share one serialisation.
    std::unordered_map<std::string, std::string> events;
    const size_t before = list.size();
    std::erase_if(list, [&](Watcher& w) {
        const std::string key = w.path.Text();
        auto found = events.find(key);
        if (found == events.end()) found = events.emplace(key, EventAt(w.path, document)).first;
        return !SendValue(w, document, found->second);
    });
    watcherCount_ -= before - list.size();
    if (list.empty()) watchers_.erase(it);
}

void RealtimeDatabase::Watch(const DatabasePath& path, const std::shared_ptr<HttpStream>& stream,
                             int64_t expiresMs, std::string tokenDigest) {
    std::lock_guard lock(mutex_);
    Document document;
    {
        auto tx = store_.Begin(TxMode::Read);
        document = Load(*tx, path.uid);
    }
    // Starting at -1 lets even a user without a document, at version 0, get a first event. A
    // stream that fails on it is never registered.
    Watcher watcher{path, stream, {}, -1, expiresMs, std::move(tokenDigest)};
    if (!SendValue(watcher, document, EventAt(path, document))) return;
    watchers_[path.uid].push_back(std::move(watcher));
    ++watcherCount_;
}

void RealtimeDatabase::DeleteUser(Transaction& tx, const std::string& uid) {
    // Takes the row itself away, where Remove keeps it as null with a growing version.
    tx.Execute("DELETE FROM database_documents WHERE uid = ?", {uid});
}

void RealtimeDatabase::UserDeleted(const std::string& uid) {
    EndStreamsOf(uid);
    try {
        feed_.Publish(kChannel, nlohmann::json{{"origin", origin_}, {"uid", uid}, {"deleted", true}}.dump());
    } catch (const StoreError& e) {
        ServerLog::Warning(std::string("a deleted user was not published: ") + e.what());
    }
}

void RealtimeDatabase::SessionsEnded(const std::string& uid) {
    EndRevoked(uid);
    try {
        feed_.Publish(kChannel, nlohmann::json{{"origin", origin_}, {"uid", uid}, {"revoked", true}}.dump());
    } catch (const StoreError& e) {
        ServerLog::Warning(std::string("ended sessions were not published: ") + e.what());
    }
}

void RealtimeDatabase::EndRevoked(const std::string& uid) {
    if (!tokenCheck_) return;
    // The digests are copied under the lock, checked without it, since the check may read the
    // store, and the streams are ended under it again.
    std::vector<std::string> digests;
    {
        std::lock_guard lock(mutex_);
        auto it = watchers_.find(uid);
        if (it == watchers_.end()) return;
        for (const auto& w : it->second) digests.push_back(w.tokenDigest);
    }
    std::sort(digests.begin(), digests.end());
    digests.erase(std::unique(digests.begin(), digests.end()), digests.end());
    std::vector<std::string> ended;
    try {
        for (const auto& digest : digests) {
            // An empty digest means that Watch was given none, so there is nothing to check and
            // the stream stays.
            if (!digest.empty() && !tokenCheck_(digest)) ended.push_back(digest);
        }
    } catch (const StoreError& e) {
        ServerLog::Warning(std::string("the tokens of open streams could not be checked: ") + e.what());
        return;
    }
    if (ended.empty()) return;
    static const std::string kRevoked =
        "event: revoked\ndata: {\"code\":\"Unauthorized\",\"message\":\"the session of this stream has "
        "ended\"}\n\n";
    std::lock_guard lock(mutex_);
    // Looked up anew, as the list may have changed or gone while the lock was free.
    auto it = watchers_.find(uid);
    if (it == watchers_.end()) return;
    const size_t before = it->second.size();
    std::erase_if(it->second, [&](Watcher& w) {
        if (std::find(ended.begin(), ended.end(), w.tokenDigest) == ended.end()) return false;
        w.stream->Send(kRevoked);
        w.stream->Close();
        return true;
    });
    watcherCount_ -= before - it->second.size();
    if (it->second.empty()) watchers_.erase(it);
}

void RealtimeDatabase::EndStreamsOf(const std::string& uid) {
    std::lock_guard lock(mutex_);
    auto it = watchers_.find(uid);
    if (it == watchers_.end()) return;
    for (auto& watcher : it->second) {
        // Past every version the watcher has: the user's document is gone for good.
        const Document none{nullptr, std::numeric_limits<int64_t>::max()};
        // A watcher already told that nothing is there gets no second event, since the text
        // matches lastEvent; its stream is closed all the same.
        SendValue(watcher, none, EventAt(watcher.path, none));
        watcher.stream->Close();
    }
    watcherCount_ -= it->second.size();
    watchers_.erase(it);
}

size_t RealtimeDatabase::watcherCount() const {
    std::lock_guard lock(mutex_);
    return watcherCount_;
}

void RealtimeDatabase::Expire(int64_t nowMs) {
    static const std::string kExpired =
        "event: expired\ndata: {\"code\":\"TokenExpired\",\"message\":\"the ID token has expired: refresh it "
        "and "
        "watch again\"}\n\n";
    std::lock_guard lock(mutex_);
    for (auto it = watchers_.begin(); it != watchers_.end();) {
        const size_t before = it->second.size();
        std::erase_if(it->second, [nowMs](Watcher& w) {
            if (w.expiresMs > nowMs) return false;
            w.stream->Send(kExpired);
            w.stream->Close();
            return true;
        });
        watcherCount_ -= before - it->second.size();
        it = it->second.empty() ? watchers_.erase(it) : std::next(it);
    }
}

void RealtimeDatabase::KeepAlive() {
    // Held except while waiting. mutex_ is taken inside it and never the other way round, which
    // keeps the two from deadlocking.
    std::unique_lock wait(pingMutex_);
    auto lastPing = std::chrono::steady_clock::now();
    while (
        !pingWake_.wait_for(wait, std::chrono::milliseconds(kExpiryCheckMs), [this] { return stopping_; })) {
        Expire(now_());
        // Expiry is checked in each round of about 1 s, while pings wait for 15 s. The steady
        // clock keeps that gap right when the wall clock is set.
        if (std::chrono::steady_clock::now() - lastPing < std::chrono::milliseconds(kKeepAliveMs)) continue;
        lastPing = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex_);
        for (auto it = watchers_.begin(); it != watchers_.end();) {
            const size_t before = it->second.size();
            // A failed ping drops the watcher, which is how a dead stream is found when its value
            // never changes.
            std::erase_if(it->second, [](Watcher& w) { return !w.stream->Send(": keep-alive\n\n"); });
            watcherCount_ -= before - it->second.size();
            it = it->second.empty() ? watchers_.erase(it) : std::next(it);
        }
    }
}

}  // namespace server
