/*
 * Picks the handler for a request and shapes what it returns or throws into a response. Answer
 * looks for an exact path in the GET or POST table, then, for GET and HEAD, tries the raw patterns
 * and the mounts, and otherwise answers 404. JSON routes go through AnswerJson, which checks the
 * body before the handler runs, and WriteReply, which handles validators and compression. Handlers
 * run inside Guarded, so their exceptions become error answers. The tables have no lock, so routes
 * must be registered before requests are served.
 */
#include "server/http/HttpRouter.h"

#include <stdexcept>

#include "server/http/ApiError.h"
#include "server/store/Store.h"

namespace server {

namespace {
constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr int kMaxDepth = 32;

// Deeper nesting than any call takes is refused before parsing: serialising or comparing a value
// recurses once per level, so a body of a million '[' would exhaust the stack of a worker.
bool NestedTooDeep(const std::string& body, int maxDepth) {
    // With maxDepth 32, the 33rd bracket open at once answers true. Brackets inside strings are
    // not counted. A stray closer can take depth below zero, but such text is not JSON and the
    // parse refuses it.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and expose its
            // brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Runs a route, turning what it throws into the error shape.
template <typename F>
void Guarded(const HttpRequest& req, HttpResponse& res, const HttpRouter::OnFailure& fail, F&& run) {
    // The order of the handlers matters: nlohmann's exceptions derive from std::exception, so that
    // catch must stay last or bad input would answer 500 instead of 400.
    try {
        run();
    } catch (const ApiError& e) {
        WriteError(res, e.status(), e.code(), e.what());
        // WriteError sets the status, type and body but leaves the header list alone, so the
        // error's own headers are appended to those already there.
        for (const auto& [name, value] : e.headers()) res.SetHeader(name, value);
    } catch (const StoreUnavailable& e) {
        // The database is away (restarting, failing over): the client may repeat the request.
        if (fail) fail("storage unavailable answering " + req.path + ": " + e.what());
        WriteError(res, 503, "ServiceUnavailable", "storage unavailable");
    } catch (const StoreError& e) {
        if (fail) fail("storage failure answering " + req.path + ": " + e.what());
        WriteError(res, 500, "InternalError", "storage failure");
    } catch (const nlohmann::json::exception& e) {
        // A handler read a member without checking it; the input was bad, not the server.
        WriteError(res, 400, "InvalidArgument", e.what());
    } catch (const std::exception& e) {
        // The detail goes only to the failure callback; the client gets a fixed text.
        if (fail) fail("unexpected failure answering " + req.path + ": " + e.what());
        WriteError(res, 500, "InternalError", "internal error");
    }
}
}  // namespace

void HttpRouter::Post(const std::string& path, HttpServer::JsonHandler handler) {
    // Registering a path again replaces the whole Route, including a cost set earlier, so SetCost
    // has to follow the registration.
    post_[path] = Route{std::move(handler), {}, {}, true};
}
void HttpRouter::PostForm(const std::string& path, HttpServer::JsonHandler handler) {
    post_[path] = Route{std::move(handler), {}, {}, true, true};
}
void HttpRouter::SetCost(const std::string& path, RouteCost cost) {
    auto it = post_.find(path);
    if (it == post_.end()) throw std::logic_error("no POST route " + path + " to set the cost of");
    it->second.slow = cost == RouteCost::Slow;
    // Only ever turns on: setting a route back to Quick clears its own flag but leaves anySlow_
    // true, which costs IsSlow a lookup and changes no result.
    anySlow_ = anySlow_ || it->second.slow;
}

bool HttpRouter::IsSlow(const HttpRequest& req) const {
    // While no route is slow, this spares each request a second hash lookup on top of the one in
    // Answer.
    if (!anySlow_ || req.method != "POST") return false;
    auto it = post_.find(req.path);
    return it != post_.end() && it->second.slow;
}
void HttpRouter::Get(const std::string& path, HttpServer::JsonHandler handler) {
    get_[path] = Route{std::move(handler), {}, {}, false};
}
void HttpRouter::GetRaw(const std::string& pattern, HttpServer::RawHandler handler) {
    // Compiled once here; a malformed pattern throws std::regex_error at registration, not while a
    // request is answered. Patterns are tried in the order they were added.
    raw_.emplace_back(std::regex(pattern), std::move(handler));
}
void HttpRouter::GetStream(const std::string& path, std::string contentType,
                           HttpServer::StreamHandler handler) {
    // Shares the table with Get, so a JSON route and a stream cannot both exist at one path: the
    // later registration wins.
    get_[path] = Route{{}, std::move(handler), std::move(contentType), false};
}
void HttpRouter::Mount(const std::string& prefix, const std::string& dir) {
    // An empty folder name adds no mount, so paths under that prefix fall through to the 404.
    if (!dir.empty()) mounts_.emplace_back(prefix, dir);
}

bool HttpRouter::Answer(HttpRequest& req, HttpResponse& res, const OpenStream& open) {
    const bool get = req.method == "GET" || req.method == "HEAD";
    if (req.method == "POST" || get) {
        auto& table = get ? get_ : post_;
        auto it = table.find(req.path);
        if (it != table.end()) {
            const Route& route = it->second;
            if (!route.stream) {
                AnswerJson(route, req, res);
                return false;
            }
            // Set only after the route has returned normally. If opening the stream or the route
            // throws, it stays false, Guarded has filled `res`, and the caller sends that as an
            // ordinary answer.
            bool opened = false;
            Guarded(req, res, onFailure_, [&] {
                JsonRequest request{req, nlohmann::json::object()};
                auto stream = open(route.streamType);
                try {
                    route.stream(request, stream);
                } catch (...) {
                    // The stream is closed before the exception reaches Guarded, as the answer is
                    // then the error in `res` and a copy of the pointer kept by the route must not
                    // go on sending.
                    stream->Close();
                    throw;
                }
                opened = true;
            });
            return opened;
        }
    }
    if (get) {
        for (const auto& [pattern, handler] : raw_) {
            std::smatch m;
            if (!std::regex_match(req.path, m, pattern)) continue;
            // Copies the groups into strings, since `m` holds only iterators into req.path and
            // ends with this iteration. A group that took no part in the match becomes an empty
            // string.
            req.matches.assign(m.begin(), m.end());
            Guarded(req, res, onFailure_, [&] { handler(req, res); });
            return false;
        }
        for (const auto& mount : mounts_) {
            if (!mount.Covers(req.path)) continue;
            Guarded(req, res, onFailure_, [&] { mount.Serve(req, res); });
            return false;
        }
    }
    WriteError(res, 404, "NotFound", "no such endpoint");
    return false;
}

void HttpRouter::AnswerJson(const Route& route, HttpRequest& req, HttpResponse& res) {
    nlohmann::json body = nlohmann::json::object();
    if (route.form) {
        // A prefix test, so a value with parameters such as "application/x-www-form-urlencoded;
        // charset=utf-8" passes.
        if (req.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
            return WriteError(res, 415, "UnsupportedMediaType",
                              "the body must be application/x-www-form-urlencoded");
        // Form fields join the query's parameters in one multimap, so a name present in both keeps
        // both values.
        for (auto& [name, value] : ParseQuery(req.body)) req.params.emplace(name, value);
    } else if (route.post && !req.body.empty()) {
        if (NestedTooDeep(req.body, kMaxDepth))
            return WriteError(res, 400, "InvalidArgument", "the body is nested too deeply");
        // With exceptions turned off, a syntax error yields a discarded value, which gets its own
        // InvalidJson code rather than the InvalidArgument that Guarded gives a JSON exception.
        body = nlohmann::json::parse(req.body, nullptr, false);
        if (body.is_discarded()) return WriteError(res, 400, "InvalidJson", "the body is not valid JSON");
        if (!body.is_object())
            return WriteError(res, 400, "InvalidArgument", "the body must be a JSON object");
    }
    // WriteReply runs inside the guard too, so a failure while serialising or compressing is also
    // answered as an error.
    Guarded(req, res, onFailure_, [&] {
        JsonRequest request{req, std::move(body)};
        JsonReply reply = route.json(request);
        WriteReply(req, reply, res);
    });
}

void HttpRouter::WriteReply(const HttpRequest& req, JsonReply& reply, HttpResponse& res) {
    res.status = 200;
    res.contentType = kJsonType;
    for (auto& [name, value] : reply.headers) res.SetHeader(name, value);
    // With compression off, the request is treated as if it had sent no Accept-Encoding.
    const std::string accept = compress_ ? req.Header("Accept-Encoding") : std::string();
    if (reply.serialised) {
        auto entry = bodies_.Find(reply.serialised);
        res.SetHeader("ETag", entry->etag());
        // Clients keep the text and revalidate it each time: a changed bank must show at once.
        res.SetHeader("Cache-Control", "no-cache");
        res.SetHeader("Vary", "Accept-Encoding");
        const std::string ifNoneMatch = req.Header("If-None-Match");
        // Tested after ETag, Cache-Control and Vary are set, so the 304 carries them, and before
        // any encoding, so a revalidation costs no compression.
        if (!ifNoneMatch.empty() && IfNoneMatchHits(ifNoneMatch, entry->etag())) {
            res.status = 304;
            return;
        }
        const ContentCoding coding = reply.serialised->size() >= EncodedBodies::kMinCompressed
                                         ? PreferredCoding(accept)
                                         : ContentCoding::Identity;
        // Points at bytes kept by the entry instead of copying them into `body`; the shared
        // pointer keeps them alive until the response is gone.
        res.shared = entry->Encoded(coding);
        if (coding != ContentCoding::Identity) res.SetHeader("Content-Encoding", CodingName(coding));
        return;
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8; by default dump would throw, and
    // Guarded would blame the client with a 400.
    std::string text = reply.written
                           ? std::move(*reply.written)
                           : reply.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A text of 4096 bytes may be compressed, one of 4095 goes out as it is. Unlike the shared
    // texts above, this result is not kept, so the work is repeated for each answer.
    const ContentCoding coding =
        text.size() >= kMinCompressedValue ? PreferredCoding(accept) : ContentCoding::Identity;
    if (coding != ContentCoding::Identity) {
        text = Compress(coding, text, 1);
        res.SetHeader("Content-Encoding", CodingName(coding));
        res.SetHeader("Vary", "Accept-Encoding");
    }
    res.body = std::move(text);
}

}  // namespace server
