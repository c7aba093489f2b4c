/*
 * Runs HTTP requests on libcurl's multi interface without a thread of its own, advancing them once
 * per frame from Poll. Send configures a Transfer, stores it in transfers_ and hooks Poll to the
 * engine's frame event; the network work happens in later frames. Inside curl_multi_perform the
 * curl callbacks only collect headers and body bytes. Poll then passes on streamed pieces, turns
 * finished transfers into responses, and calls the completions last, when the client's own state
 * is settled and they may freely send or cancel.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// libcurl's global setup must come before any handle is made; the once flag lets several clients
// share it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Sorts curl's codes by how far the request got: no connection or an unusable URL, a timeout, or
// an exchange that broke off part way. Timeouts include the stall limit set in Send.
HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpFailure::ConnectionFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpFailure::ConnectionReset;
        default:
            return HttpFailure::Other;
    }
}

const char* MethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Delete:
            return "DELETE";
    }
    return "GET";
}

}  // namespace

// State of one request. curl keeps raw pointers to this object, its body and its error buffer, so
// it lives on the heap and must not move while the handle is in use.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    Completion done;
    bool owned = false;
    std::weak_ptr<void> owner;
    HttpResponse response;
    std::string pending;  // streamed body bytes not handed over yet
    std::string statusLine;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle refers to the header list, so it is released first. It must already have
    // been taken out of the multi handle.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    // Any return value other than the full byte count would make curl abort the transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        // Handed over after curl_multi_perform returns, since the receiver may cancel this transfer.
        (t->request.onBody ? t->pending : t->response.body).append(data, size * count);
        return size * count;
    }

    // curl passes one header line per call. The split is at the first colon, so "X: a:b" gives "X"
    // and "a:b"; the blank line that ends the headers has no colon and is ignored.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 100): forget the previous one's headers.
            t->statusLine = Trim(line);
            t->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return size * count;
    }
};

HttpClient::HttpClient() : HttpClient(Settings{}) {}

HttpClient::HttpClient(Settings settings) : settings_(settings) {
    GlobalInit();
    multi_ = curl_multi_init();
}

// Requests still running are dropped without calling their completions. Each easy handle leaves
// the multi handle before it is cleaned up, and the multi handle goes last, as libcurl requires.
HttpClient::~HttpClient() {
    Engine::Get().beginFrame.Remove<&HttpClient::Poll>(this);
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestId HttpClient::Send(HttpRequest request, Completion done) {
    return Send(std::move(request), std::move(done), nullptr);
}

// Queues the request and returns its id; neither callback runs inside this call. With an owner,
// the request is dropped without a completion once that component's lifetime token expires.
HttpRequestId HttpClient::Send(HttpRequest request, Completion done, const Component* owner) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    t->done = std::move(done);
    if (owner) {
        // Kept apart from the weak pointer, because an empty one also reads as expired and a
        // request without an owner would look abandoned.
        t->owned = true;
        t->owner = owner->lifetimeToken();
    }
    CURL* easy = curl_easy_init();
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for its timeouts, which would be a hazard in a program with
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Transfers advance once a frame, so each turn should drain as much of the socket as it can.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings_.connectTimeoutSeconds * 1000));
    // curl takes whole seconds here and treats 0 as no limit, so the value is rounded up and kept
    // at 1 or more: 0.4 becomes 1, 2.5 becomes 3.
    const long stall = std::max(1L, static_cast<long>(std::ceil(settings_.stallTimeoutSeconds)));
    // Ends a transfer that stays below one byte per second for the stall time. No limit is set on
    // the total time, so a long download may continue while data arrives.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

    switch (t->request.method) {
        case HttpMethod::Get:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Post:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            break;
        default:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, MethodName(t->request.method));
            break;
    }
    if (t->request.method != HttpMethod::Get) {
        // curl does not copy this body, so it has to stay in t->request until the transfer ends.
        // The explicit size lets it contain zero bytes. For Put, Patch and Delete this option also
        // selects a POST-style upload, with the verb replaced by the custom one above.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
    }
    for (const auto& [name, value] : t->request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    // Waiting for "100 Continue" would cost a round trip on every POST.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    const HttpRequestId id = t->id;
    // Only the owning pointer moves into the map; the Transfer keeps the address given to curl.
    transfers_.emplace(id, std::move(t));
    Hook();
    return id;
}

// The completion is not called. An id that is unknown or already finished is ignored.
void HttpClient::Cancel(HttpRequestId id) {
    Remove(id);
}

void HttpClient::Remove(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpClient::Hook() {
    auto& hook = Engine::Get().beginFrame;
    if (!hook.Contains<&HttpClient::Poll>(this)) hook.Add<&HttpClient::Poll>(this);
}

void HttpClient::Poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<HttpRequestId> abandoned;
    // Ids are gathered first because Remove erases from the map being walked.
    for (const auto& [id, t] : transfers_)
        if (t->owned && t->owner.expired()) abandoned.push_back(id);
    for (HttpRequestId id : abandoned) Remove(id);

    int running = 0;
    // Does what can be done without blocking; OnHeader and OnBody run inside this call.
    curl_multi_perform(multi, &running);

    // Streamed pieces of bodies, only of answers that are not errors (those come whole at the end).
    std::vector<HttpRequestId> streaming;
    for (const auto& [id, t] : transfers_) {
        if (!t->pending.empty()) streaming.push_back(id);
    }
    // Works from ids and looks each one up again, since a receiver may cancel any transfer or send
    // new ones, which would invalidate iterators.
    for (HttpRequestId id : streaming) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // cancelled by an earlier receiver
        Transfer& t = *it->second;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // The bytes join the response body instead, so an error answer, say a 404 page, reaches
        // the completion whole and not the stream receiver.
        if (status >= 400 || (t.owned && t.owner.expired())) {
            t.response.body += t.pending;
            t.pending.clear();
            continue;
        }
        const std::string bytes = std::move(t.pending);
        t.pending.clear();
        // A copy, because the receiver may cancel its own request and so destroy the Transfer
        // holding the original. For the same reason `t` is not used after the call.
        auto receive = t.request.onBody;
        receive(bytes);
    }

    std::vector<std::unique_ptr<Transfer>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before the handle is removed, because removal invalidates the message.
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        auto it = transfers_.find(raw->id);
        if (it == transfers_.end()) continue;
        HttpResponse& r = raw->response;
        // What arrived in the last turn goes with the completion.
        r.body += raw->pending;
        raw->pending.clear();
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            // To curl an answer such as 404 is a completed transfer, so HTTP errors are told apart
            // here by status. The body is kept for the completion.
            if (status >= 400) {
                r.result = HttpResult::HttpError;
                r.error = raw->statusLine.empty() ? "HTTP " + std::to_string(status) : raw->statusLine;
            } else {
                r.result = HttpResult::Success;
            }
        } else {
            r.result = HttpResult::ConnectionError;
            r.failure = FailureOf(code);
            // The error buffer has the more specific text but may be empty, in which case curl's
            // general description of the code is used.
            r.error = raw->errorText[0] ? std::string(raw->errorText) : std::string(curl_easy_strerror(code));
            // A status may have arrived before the connection broke; 0 marks that there is no
            // complete answer.
            r.status = 0;
        }
        finished.push_back(std::move(it->second));
        transfers_.erase(it);
    }
    // Done before the completions run: one that calls Send hooks Poll again, and that hook must
    // stay.
    if (transfers_.empty()) Engine::Get().beginFrame.Remove<&HttpClient::Poll>(this);

    // Completions may send new requests or cancel others, so they run after the bookkeeping.
    for (auto& t : finished) {
        // Tested just before each call, since an earlier completion may have destroyed this one's
        // owner.
        if (t->owned && t->owner.expired()) continue;
        if (t->done) t->done(t->response);
    }
}

}  // namespace engine
