/*
 * Answers HTTP requests from a list of scripts, each keyed by a piece of URL text. Send records
 * the request, then either parks it in held_ or passes it to Post, which picks the answer and
 * queues the completion; Release and ReleaseAll put parked requests through that same Post. The
 * answer is therefore chosen when a request reaches Post, so a test can hold a URL, script its
 * answer later and then release it.
 */
#include "FakeHttpTransport.h"

#include <algorithm>

#include "engine/core/MainThread.h"

namespace test {

using engine::HttpRequest;
using engine::HttpResponse;

HttpResponse FakeHttpTransport::Ok(std::string body, int status) {
    HttpResponse r;
    r.result = engine::HttpResult::Success;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse FakeHttpTransport::Status(int status, std::string reason) {
    HttpResponse r;
    r.result = engine::HttpResult::HttpError;
    r.status = status;
    // Status(503) gives "HTTP/1.1 503 Error", the reason defaulting to "Error".
    r.error = "HTTP/1.1 " + std::to_string(status) + " " + reason;
    return r;
}

HttpResponse FakeHttpTransport::Refused() {
    HttpResponse r;
    r.result = engine::HttpResult::ConnectionError;
    r.failure = engine::HttpFailure::ConnectionFailed;
    r.error = "Couldn't connect to server";
    return r;
}

FakeHttpTransport::Script* FakeHttpTransport::Find(const std::string& url) {
    // Scripts are tried in the order their URL parts were first registered. With "page" added
    // before "page=1", a URL holding "page=1" gets the answer of "page" as long as that script has
    // one. An entry made only by Hold, or one whose one-shot answers are used up, is passed over
    // so that a later match can answer.
    for (auto& [part, script] : scripts_)
        if (url.find(part) != std::string::npos && (script.standing || !script.once.empty())) return &script;
    return nullptr;
}

bool FakeHttpTransport::IsHeld(const std::string& url) const {
    for (auto& [part, script] : scripts_)
        if (script.hold && url.find(part) != std::string::npos) return true;
    return false;
}

void FakeHttpTransport::Respond(const std::string& urlPart, HttpResponse response) {
    Respond(urlPart, [response](const HttpRequest&) { return response; });
}

void FakeHttpTransport::Respond(const std::string& urlPart,
                                std::function<HttpResponse(const HttpRequest&)> answer) {
    for (auto& [part, script] : scripts_)
        if (part == urlPart) {
            // Replacing the answer in place keeps the entry's rank in the search, its queued
            // one-shot answers and its hold flag.
            script.standing = std::move(answer);
            return;
        }
    scripts_.push_back({urlPart, Script{std::move(answer), {}, false}});
}

void FakeHttpTransport::RespondOnce(const std::string& urlPart, HttpResponse response) {
    for (auto& [part, script] : scripts_)
        if (part == urlPart) {
            script.once.push_back(std::move(response));
            return;
        }
    scripts_.push_back({urlPart, Script{nullptr, {std::move(response)}, false}});
}

void FakeHttpTransport::Hold(const std::string& urlPart, bool on) {
    for (auto& [part, script] : scripts_)
        if (part == urlPart) {
            script.hold = on;
            return;
        }
    scripts_.push_back({urlPart, Script{nullptr, {}, on}});
}

engine::HttpRequestId FakeHttpTransport::Send(HttpRequest request, Completion done) {
    const auto id = nextId_++;
    // Stored as a copy, because the request itself may be moved into held_ below.
    sent_.push_back({id, request});
    if (IsHeld(request.url))
        held_.push_back({id, std::move(request), std::move(done)});
    else
        Post(id, request, std::move(done));
    return id;
}

void FakeHttpTransport::Post(engine::HttpRequestId id, const HttpRequest& request, Completion done) {
    Script* script = Find(request.url);
    HttpResponse response = Status(404, "Not Found");
    if (script && !script->once.empty()) {
        response = std::move(script->once.front());
        script->once.pop_front();
    } else if (script && script->standing) {
        // The scripted function runs right here, inside Send or Release; only the completion waits
        // for the main thread.
        response = script->standing(request);
    }
    std::weak_ptr<int> alive = alive_;
    engine::MainThread::Post([this, alive, id, response = std::move(response), done = std::move(done)] {
        // The order matters: cancelled_ belongs to the transport and may be read only once alive
        // shows that it still exists. Checking at run time also stops a request cancelled after
        // its reply was posted.
        if (alive.expired() || cancelled_.count(id)) return;
        done(response);
    });
}

bool FakeHttpTransport::Release(const std::string& urlPart) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.request.url.find(urlPart) != std::string::npos; });
    if (it == held_.end()) return false;
    Held h = std::move(*it);
    held_.erase(it);
    Post(h.id, h.request, std::move(h.done));
    return true;
}

void FakeHttpTransport::ReleaseAll() {
    // The list is taken out first, since a scripted answer run by Post may itself call Send and
    // append to held_ during the loop.
    auto all = std::move(held_);
    held_.clear();
    for (auto& h : all) Post(h.id, h.request, std::move(h.done));
}

size_t FakeHttpTransport::Count(const std::string& urlPart) const {
    return static_cast<size_t>(std::count_if(sent_.begin(), sent_.end(), [&](const Sent& s) {
        return s.request.url.find(urlPart) != std::string::npos;
    }));
}

void FakeHttpTransport::Cancel(engine::HttpRequestId id) {
    // The id stays in the set for good, so cancelling one id twice counts once in cancelledCount.
    cancelled_.insert(id);
    std::erase_if(held_, [id](const Held& h) { return h.id == id; });
}

}  // namespace test
