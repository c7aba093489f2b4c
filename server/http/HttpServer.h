#pragma once
// The HTTP front of the server over cpp-httplib: JSON routes, the error shape
// {"error": {"code", "message"}} for every refusal (also for unknown paths and oversized bodies),
// a fixed worker pool, and keep-alive limits sized for many requests per connection.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;      // 0: any free port
    int threads = 64;  // each keep-alive connection holds a worker while it is open
    size_t maxBodyBytes = 1 << 20;
    size_t keepAliveMaxRequests = 1000000;
    // Stop waits for idle keep-alive connections to reach this time-out; the load of a busy
    // connection never meets it.
    int keepAliveSeconds = 2;
    // Told of every request answered 500 (a handler threw, the store failed), from the worker
    // thread that answered it; the front keeps no log of its own. Empty: nobody is told.
    std::function<void(std::string_view)> onFailure;
};

// What a JSON route answers: a value to serialise, or text already serialised (a cached page).
struct JsonReply {
    JsonReply(nlohmann::json v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
    JsonReply(std::shared_ptr<const std::string> text) : serialised(std::move(text)) {}  // NOLINT
    nlohmann::json value;
    std::shared_ptr<const std::string> serialised;
    // Extra response headers (a console sign-in's Set-Cookie).
    std::vector<std::pair<std::string, std::string>> headers;
};

// One request as a route sees it.
struct JsonRequest {
    const httplib::Request& http;
    nlohmann::json body;  // an object; {} for an empty body

    [[nodiscard]] std::string Header(const std::string& name) const;
    [[nodiscard]] bool HasParam(const std::string& name) const;
    [[nodiscard]] std::string Param(const std::string& name) const;
    // Names of the query's (or a posted form's) fields, in order, repeats included.
    [[nodiscard]] std::vector<std::string> ParamNames() const;
    // The peer's address as the socket saw it.
    [[nodiscard]] std::string ClientAddress() const;
};

class HttpServer {
  public:
    using JsonHandler = std::function<JsonReply(JsonRequest&)>;
    using RawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit HttpServer(HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // A POST route whose body must be a JSON object (an empty body reads as {}).
    void Post(const std::string& path, JsonHandler handler);
    // A POST route whose body is a URL-encoded form (a web form's post); its JsonRequest::body is
    // {} and the fields are read through Param. The answer is JSON as for every route.
    void PostForm(const std::string& path, JsonHandler handler);
    // A GET route; its JsonRequest::body is {} and the query is read through Param.
    void Get(const std::string& path, JsonHandler handler);
    // A GET route answering anything (pictures); `pattern` is a cpp-httplib regular expression.
    void GetRaw(const std::string& pattern, RawHandler handler);

    // Serves the files under `dir` at `prefix` (GET, ranges, types by extension); cpp-httplib refuses
    // paths that climb out of the folder. A missing folder serves nothing.
    void Mount(const std::string& prefix, const std::string& dir);

    // Binds the socket; answers the port. Throws std::runtime_error when it cannot bind.
    int Bind();
    // Serves on a thread of its own until Stop.
    void StartThread();
    // Serves on the calling thread until Stop.
    void Run();
    // Stops accepting, lets open requests finish and joins the serving thread. Idempotent.
    void Stop();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const HttpServerOptions& options() const { return options_; }

  private:
    void Fail(std::string_view message) const;
    void Answer(JsonRequest& request, httplib::Response& res, const JsonHandler& handler) const;

    HttpServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> stopped_{false};
    int port_ = 0;
};

// Writes the error shape with the status.
void WriteError(httplib::Response& res, int status, const std::string& code, const std::string& message);

}  // namespace server
