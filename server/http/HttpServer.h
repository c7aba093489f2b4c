#pragma once
// The event-driven HTTP/1.1 front of the server: event loops own the connections (an idle keep-alive
// connection, a slow client or an open stream costs no thread), one thread per loop. A request's
// route runs on its connection's loop, with no hand-off between threads, and may wait on the store;
// the connections are spread over the loops in turn, so such a wait holds up few others. JSON routes answer
// the error shape {"error": {"code", "message"}} for every refusal (unknown paths and oversized bodies
// included); shared reply texts carry an ETag and go out compressed when the client accepts it (see
// EncodedBodies).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/http/AnswerTally.h"
#include "server/http/HttpMessage.h"
#include "server/http/HttpStream.h"

namespace server {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    // Event loops serving connections, one thread each (besides one that accepts); a connection
    // that waits for its client holds none.
    int threads = 64;
    // Threads that run the Slow routes (password hashing), beside the loops: also the most such
    // routes that run at once.
    int slowThreads = 4;
    // Answers go out compressed to clients that accept it. Off for a server whose only client shares
    // its process (the embedded one): there the bank's compression costs seconds of CPU and tens of
    // megabytes of the game's memory, and carries nothing over a network.
    bool compress = true;
    size_t maxBodyBytes = 1 << 20;
    size_t maxHeaderBytes = 16 << 10;
    // Deadlines, in milliseconds. A kept-alive connection may wait `idleMs` for its next request;
    // once its first byte arrives the header must be complete within `headerMs`, the body within
    // `bodyMs` after it, and the whole request within `requestMs`; each response (each chunk of a
    // stream) must be written within `writeMs`. A connection past a deadline is closed.
    int idleMs = 60'000;
    int headerMs = 10'000;
    int bodyMs = 20'000;  // from the end of the header
    int requestMs = 30'000;
    int writeMs = 30'000;
    // Stop lets requests in flight finish for up to this long.
    int stopGraceMs = 5'000;
    // Bytes a stream may have queued for a client that does not read before it is closed.
    size_t maxStreamBacklog = 1 << 20;
    // Told of every request answered 500 (a route threw, the store failed), from the thread that
    // answered it; the front keeps no log of its own. Empty: nobody is told.
    std::function<void(std::string_view)> onFailure;
};

// What a JSON route answers: a value to serialise, or text already serialised (a cached page; such
// text carries an ETag and is compressed once, see EncodedBodies), or text the route wrote for this
// one answer (`Written`: a leaderboard page, whose value would cost more to build and serialise than
// the rest of its request).
struct JsonReply {
    JsonReply(nlohmann::json v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
    JsonReply(std::shared_ptr<const std::string> text) : serialised(std::move(text)) {}  // NOLINT
    // `json`: valid JSON text (UTF-8), sent as it is.
    [[nodiscard]] static JsonReply Written(std::string json) {
        JsonReply reply(nlohmann::json(nullptr));
        reply.written = std::move(json);
        return reply;
    }
    nlohmann::json value;
    std::shared_ptr<const std::string> serialised;
    std::optional<std::string> written;
    // Extra response headers (a console sign-in's Set-Cookie).
    std::vector<std::pair<std::string, std::string>> headers;
};

// One request as a route sees it.
struct JsonRequest {
    const HttpRequest& http;
    nlohmann::json body;  // an object; {} for an empty body

    [[nodiscard]] std::string Header(const std::string& name) const { return http.Header(name); }
    [[nodiscard]] bool HasParam(const std::string& name) const { return http.HasParam(name); }
    [[nodiscard]] std::string Param(const std::string& name) const { return http.Param(name); }
    // Names of the query's (or a posted form's) fields, in the order of their names, repeats included.
    [[nodiscard]] std::vector<std::string> ParamNames() const {
        std::vector<std::string> names;
        for (const auto& [name, value] : http.params) names.push_back(name);
        return names;
    }
    // The peer's address as the socket saw it.
    [[nodiscard]] std::string ClientAddress() const { return http.remoteAddress; }
};

class HttpFront;

// Where a route runs. A Quick route runs on the loop that read its request (no hand-off); a Slow one
// spends tens of milliseconds of CPU (a password hash) and runs on a small pool of its own, its answer
// written back by the loop, so that the other connections of that loop are not held up meanwhile.
enum class RouteCost { Quick, Slow };

class HttpServer {
  public:
    using JsonHandler = std::function<JsonReply(JsonRequest&)>;
    using RawHandler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Throwing ApiError answers the error instead of opening the stream.
    using StreamHandler = std::function<void(JsonRequest&, const std::shared_ptr<HttpStream>&)>;

    explicit HttpServer(HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // A POST route whose body must be a JSON object (an empty body reads as {}).
    void Post(const std::string& path, JsonHandler handler);
    // A POST route whose body is a URL-encoded form (a web form's post); its JsonRequest::body is
    // {} and the fields are read through Param. The answer is JSON as for every route.
    void PostForm(const std::string& path, JsonHandler handler);
    // Sets where the POST route at `path` (registered already) runs; routes are Quick until set.
    void SetCost(const std::string& path, RouteCost cost);
    // A GET route; its JsonRequest::body is {} and the query is read through Param.
    void Get(const std::string& path, JsonHandler handler);
    // A GET route answering anything (pictures); `pattern` is a regular expression matching the whole
    // path, its groups in HttpRequest::matches.
    void GetRaw(const std::string& pattern, RawHandler handler);
    // A GET route answering a stream of `contentType` (e.g. "text/event-stream").
    void GetStream(const std::string& path, std::string contentType, StreamHandler handler);

    // Serves the files under `dir` at `prefix` (GET, single byte ranges, types by extension); paths
    // that climb out of the folder are refused. A missing folder serves nothing.
    void Mount(const std::string& prefix, const std::string& dir);

    // Binds the socket with a backlog that takes a burst of connections; answers the port. Throws
    // std::runtime_error when it cannot bind.
    int Bind();
    // Serves on threads of its own until Stop.
    void StartThread();
    // Serves until Stop (from another thread or a signal watcher).
    void Run();
    // Stops accepting, closes idle connections and open streams, lets requests in flight finish and
    // joins every thread. Idempotent.
    void Stop();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const HttpServerOptions& options() const { return options_; }
    // Open connections and bytes written so far (for benchmarks and tests).
    [[nodiscard]] size_t connectionCount() const;
    [[nodiscard]] uint64_t bytesWritten() const;
    // Requests answered per hour, with their 4xx and 5xx answers (the console's error rate).
    [[nodiscard]] const AnswerTally& answers() const;

  private:
    HttpServerOptions options_;
    std::unique_ptr<HttpFront> front_;
    int port_ = 0;
};

// Writes the error shape with the status.
void WriteError(HttpResponse& res, int status, const std::string& code, const std::string& message);

}  // namespace server
