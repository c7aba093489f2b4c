/*
 * Chooses a reply as soon as a request is sent and posts its delivery to the main thread. Replies
 * are looked up by the exact URL, first in once_ and then in standing_, so scripting a URL after
 * Send has no effect on that request. Cancel only notes the id, which the posted delivery checks.
 */
#include "ScriptedHttpTransport.h"

#include <algorithm>
#include <memory>

#include "engine/core/MainThread.h"

namespace test {

engine::HttpResponse ScriptedHttpTransport::Ok(std::string body, int status) {
    engine::HttpResponse r;
    r.result = engine::HttpResult::Success;
    r.status = status;
    r.body = std::move(body);
    return r;
}

engine::HttpResponse ScriptedHttpTransport::Status(int status, std::string statusLine) {
    engine::HttpResponse r;
    r.result = engine::HttpResult::HttpError;
    r.status = status;
    r.error = std::move(statusLine);
    return r;
}

engine::HttpResponse ScriptedHttpTransport::Refused() {
    engine::HttpResponse r;
    r.result = engine::HttpResult::ConnectionError;
    r.failure = engine::HttpFailure::ConnectionFailed;
    r.error = "Couldn't connect to server";
    return r;
}

size_t ScriptedHttpTransport::Count(const std::string& url) const {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.url == url; }));
}

engine::HttpRequestId ScriptedHttpTransport::Send(engine::HttpRequest request, Completion done) {
    const engine::HttpRequestId id = nextId_++;
    engine::HttpResponse response = Refused();
    // An emptied queue falls through to the standing reply: with one ReplyOnce and one Reply on a
    // URL, the first request gets the former and later ones the latter.
    if (auto it = once_.find(request.url); it != once_.end() && !it->second.empty()) {
        response = std::move(it->second.front());
        it->second.pop_front();
    } else if (auto st = standing_.find(request.url); st != standing_.end()) {
        response = st->second;
    }
    // Moved only now, since the lookups above still need its URL.
    requests_.push_back(std::move(request));
    // The transport outlives the posted reply in every test that drives frames with it installed.
    engine::MainThread::Post([this, id, response = std::move(response), done = std::move(done)] {
        if (cancelled_.count(id) == 0 && done) done(response);
    });
    return id;
}

}  // namespace test
