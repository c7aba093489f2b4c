/*
 * Turns reads, writes and watches into HTTP requests, each sent only after the identity provider
 * has supplied a token. Post and GetValue make single calls and repeat them once if the token has
 * expired. A watch loops: Open starts the stream, its bytes go through the watcher's parser to the
 * receiver, and the end of the stream leads through Reopen and the back-off to Open again. Stream
 * callbacks hold the watch's id rather than a pointer and look it up in watchers_, so a removed
 * watch is simply not found.
 */
#include "services/database/HttpRealtimeDatabase.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "services/backend/BackendWire.h"
#include "services/identity/IdentityProvider.h"

namespace services {

namespace {
// The ID token ran out on the server's clock before ours (the device slept): the identity provider
// renews it for the next call.
bool TokenExpired(const engine::HttpResponse& response) {
    if (response.status != 401) return false;
    // With exceptions off, a body that is not JSON parses to a discarded value, which is not an
    // object, so the result is false.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() && body.contains("error") && body["error"].is_object() &&
           body["error"].value("code", "") == "TokenExpired";
}

// The reply {"exists":true,"value":{"a":1}} gives exists and the text {"a":1}; {"exists":false}
// gives the default snapshot with empty text. A string value keeps its quotes, since rawJson is
// JSON text.
DataSnapshot SnapshotOf(const nlohmann::json& value) {
    DataSnapshot snapshot;
    if (!value.is_object() || !value.value("exists", false)) return snapshot;
    snapshot.exists = true;
    snapshot.rawJson = value["value"].dump();
    return snapshot;
}
}  // namespace

HttpRealtimeDatabase::HttpRealtimeDatabase(std::string baseUrl, IdentityProvider& identity,
                                           engine::HttpTransport* transport)
    : baseUrl_(std::move(baseUrl)), identity_(identity), transport_(transport) {}

HttpRealtimeDatabase::~HttpRealtimeDatabase() {
    for (auto& [id, w] : watchers_) {
        // A request of 0 means no stream is open, as while the watch waits for a token or for the
        // back-off.
        if (w->request) transport().Cancel(w->request);
    }
    for (auto id : inFlight_) transport().Cancel(id);
}

engine::HttpTransport& HttpRealtimeDatabase::transport() const {
    return transport_ ? *transport_ : engine::Http::Transport();
}

void HttpRealtimeDatabase::Post(const std::string& op, const std::string& body,
                                std::function<void(const engine::HttpResponse&)> done, bool retry) {
    // The answer may come after this object is gone. The weak copy expires together with alive_,
    // so each callback tests it before touching any member.
    std::weak_ptr<int> alive = alive_;
    identity_.FreshIdToken(
        [this, alive, op, body, retry, done = std::move(done)](const std::string& token) mutable {
            if (alive.expired()) return;
            // Nothing is sent without a token; the 401 built here lets done treat this like a
            // refusal by the server.
            if (token.empty()) {
                engine::HttpResponse refused;
                refused.result = engine::HttpResult::HttpError;
                refused.status = 401;
                refused.error = "nobody is signed in";
                done(refused);
                return;
            }
            // Send returns the id only after the completion handler has been built, so the handler
            // reads it through this shared cell.
            auto id = std::make_shared<engine::HttpRequestId>(0);
            *id = transport().Send(engine::HttpRequest::PostJson(baseUrl_ + "/db/v1/" + op, body,
                                                                 {{"Authorization", "Bearer " + token}}),
                                   [this, alive, id, op, body, retry, token,
                                    done = std::move(done)](const engine::HttpResponse& response) mutable {
                                       if (alive.expired()) return;
                                       inFlight_.erase(*id);
                                       if (retry && TokenExpired(response)) {
                                           // Marking the token as refused must come before the
                                           // repeat, or FreshIdToken could hand out the same one
                                           // again. The repeat passes retry as false, so a second
                                           // refusal goes to done instead of looping.
                                           identity_.IdTokenRefused(token);
                                           return Post(op, body, std::move(done), false);
                                       }
                                       done(response);
                                   });
            inFlight_.insert(*id);
        });
}

void HttpRealtimeDatabase::SetRawJsonValue(const std::string& path, const std::string& rawJson) {
    // Parsed so that the value is nested as JSON and not as a quoted string: {"a":1} written to /x
    // is sent as {"path":"/x","value":{"a":1}}.
    auto value = nlohmann::json::parse(rawJson, nullptr, false);
    if (value.is_discarded()) {
        engine::Log::Error("Not written to " + path + ": the value is not JSON");
        return;
    }
    Post("set", nlohmann::json{{"path", path}, {"value", std::move(value)}}.dump(),
         [path](const engine::HttpResponse& response) {
             if (!response.ok())
                 engine::Log::Warning("Write to " + path +
                                      " failed: " + BackendWire::ToError(response).ToString());
         });
}

void HttpRealtimeDatabase::RemoveValue(const std::string& path) {
    Post("remove", nlohmann::json{{"path", path}}.dump(), [path](const engine::HttpResponse& response) {
        if (!response.ok())
            engine::Log::Warning("Removal of " + path +
                                 " failed: " + BackendWire::ToError(response).ToString());
    });
}

// Calls either ok or fail, or neither if the database is destroyed first. A path that holds no
// value is a success: ok gets a snapshot whose exists is false.
void HttpRealtimeDatabase::GetValue(const std::string& path, OnValue ok,
                                    std::function<void(const Error&)> fail, bool retry) {
    std::weak_ptr<int> alive = alive_;
    identity_.FreshIdToken(
        [this, alive, path, retry, ok = std::move(ok), fail = std::move(fail)](const std::string& token) {
            if (alive.expired()) return;
            if (token.empty()) return fail({ErrorCode::NotSignedIn, "nobody is signed in", 0});
            auto id = std::make_shared<engine::HttpRequestId>(0);
            *id = transport().Send(
                engine::HttpRequest::Get(baseUrl_ + "/db/v1/value?path=" + engine::UrlEncode(path),
                                         {{"Authorization", "Bearer " + token}}),
                [this, alive, id, path, retry, token, ok, fail](const engine::HttpResponse& response) {
                    if (alive.expired()) return;
                    inFlight_.erase(*id);
                    if (retry && TokenExpired(response)) {
                        identity_.IdTokenRefused(token);
                        // ok and fail are copied here, as this handler is not mutable and its
                        // captures are const.
                        return GetValue(path, ok, fail, false);
                    }
                    if (!response.ok()) return fail(BackendWire::ToError(response));
                    const auto reply = nlohmann::json::parse(response.body, nullptr, false);
                    if (!reply.is_object())
                        return fail({ErrorCode::BadResponse, "the database's reply is not JSON", 0});
                    ok(SnapshotOf(reply));
                });
            inFlight_.insert(*id);
        });
}

RealtimeDatabase::WatchId HttpRealtimeDatabase::Watch(const std::string& path, OnValue onValue) {
    const WatchId id = nextId_++;
    auto watcher = std::make_unique<Watcher>();
    watcher->path = path;
    watcher->onValue = std::move(onValue);
    std::weak_ptr<int> alive = alive_;
    watcher->parser = std::make_unique<EventStreamParser>(
        [this, alive, id](const std::string& type, const std::string& data) {
            // Events of other types are ignored and do not count as a sign of a working stream.
            if (alive.expired() || type != "value") return;
            auto it = watchers_.find(id);
            if (it == watchers_.end()) return;
            const auto value = nlohmann::json::parse(data, nullptr, false);
            if (value.is_discarded()) return;
            // Only a value that parses resets the back-off; a connection that opens and drops
            // without one does not.
            it->second->backoff.Reset();
            auto onValue = it->second->onValue;  // the receiver may unwatch
            onValue(SnapshotOf(value));
        });
    // The watcher must be in the map before Open, because the provider may hand over a cached
    // token at once and Open's callback then looks the id up within this call.
    watchers_.emplace(id, std::move(watcher));
    Open(id);
    return id;
}

void HttpRealtimeDatabase::Unwatch(WatchId id) {
    auto it = watchers_.find(id);
    // Ids are not reused, so a second Unwatch does nothing. A token request or back-off still
    // pending for an erased watch finds no entry and stops there.
    if (it == watchers_.end()) return;
    if (it->second->request) transport().Cancel(it->second->request);
    watchers_.erase(it);
}

void HttpRealtimeDatabase::Reopen(WatchId id) {
    auto it = watchers_.find(id);
    if (it == watchers_.end()) return;
    std::weak_ptr<int> alive = alive_;
    it->second->backoff.Retry([this, alive, id] {
        if (!alive.expired()) Open(id);
    });
}

void HttpRealtimeDatabase::Open(WatchId id) {
    std::weak_ptr<int> alive = alive_;
    identity_.FreshIdToken([this, alive, id](const std::string& token) {
        if (alive.expired()) return;
        auto it = watchers_.find(id);
        if (it == watchers_.end()) return;
        Watcher& w = *it->second;
        // Having no token does not end the watch: it keeps trying through the back-off, so a later
        // sign-in can still open the stream.
        if (token.empty()) return Reopen(id);
        // A dropped stream may leave half a line or event behind, which would otherwise be joined
        // to the first bytes of the new one.
        w.parser->Reset();
        auto request =
            engine::HttpRequest::Get(baseUrl_ + "/db/v1/watch?path=" + engine::UrlEncode(w.path),
                                     {{"Authorization", "Bearer " + token}, {"Accept", "text/event-stream"}});
        request.onBody = [this, alive, id](const std::string& bytes) {
            if (alive.expired()) return;
            auto found = watchers_.find(id);
            if (found != watchers_.end()) found->second->parser->Feed(bytes);
        };
        // Counted per request sent, so attempts that got no token are left out.
        ++streamsOpened_;
        w.request = transport().Send(
            std::move(request), [this, alive, id, token](const engine::HttpResponse& response) {
                if (alive.expired()) return;
                auto found = watchers_.find(id);
                if (found == watchers_.end()) return;
                // The request is over, so a later Unwatch or the destructor must not cancel it by
                // its old id.
                found->second->request = 0;
                // A transport that cannot stream hands the whole body over here.
                if (response.ok() && !response.body.empty())
                    found->second->parser->Feed(response.body + "\n\n");
                if (!response.ok())
                    engine::Log::Warning("The change stream of " + found->second->path +
                                         " dropped: " + BackendWire::ToError(response).ToString());
                // Reopened with a renewed token: the stream would be refused again with this one.
                if (TokenExpired(response)) identity_.IdTokenRefused(token);
                // Reached after a successful response too: a stream the server closes normally is
                // reopened just like one that failed.
                Reopen(id);
            });
    });
}

}  // namespace services
