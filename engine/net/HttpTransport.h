#pragma once
// The one HTTP interface of the project: the libcurl client in the app, a scripted transport in
// tests, the in-process server in integration tests.
//
// Contract of every transport:
// - Send starts the request and returns at once. The completion runs exactly once, on the main
//   thread, never from inside Send itself, unless the request was cancelled first.
// - Cancel(id) guarantees the completion never runs; cancelling a finished or unknown id does
//   nothing.
// - A response whose status is 400 or more is an HttpError whose error text is the status line as
//   the server sent it ("HTTP/1.1 404 Not Found"), so it always holds the status code in decimal.
//   No answer at all (refused, unresolved, timed out, cut off mid-body) is a ConnectionError whose
//   error text is the transport's reason, with the failure kind in `failure`.
// - Bodies are bytes; nothing is decoded or logged by the transport (bodies may carry tokens).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Put, Patch, Delete };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    std::string body;
    // For long-lived responses (server-sent events): when set, the body is handed over in pieces as
    // it arrives, on the main thread, and the completion's body holds only what was not handed over.
    // A transport that cannot stream leaves it unused and delivers the body with the completion.
    std::function<void(const std::string& bytes)> onBody;

    [[nodiscard]] static HttpRequest Get(std::string url, HttpHeaders headers = {});
    // Content-Type: application/json.
    [[nodiscard]] static HttpRequest PostJson(std::string url, std::string json, HttpHeaders headers = {});
    // Content-Type: application/x-www-form-urlencoded, fields percent-encoded in order.
    [[nodiscard]] static HttpRequest PostForm(std::string url,
                                              const std::vector<std::pair<std::string, std::string>>& fields,
                                              HttpHeaders headers = {});
};

enum class HttpResult { Success, ConnectionError, HttpError };

// Why no answer arrived; None unless the result is ConnectionError.
enum class HttpFailure { None, ConnectionFailed, TimedOut, ConnectionReset, Other };

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    HttpFailure failure = HttpFailure::None;
    int status = 0;  // 0 when no answer arrived
    HttpHeaders headers;
    std::string body;
    std::string error;  // empty on success

    [[nodiscard]] bool ok() const { return result == HttpResult::Success; }
    // The first header of that name, compared without regard to case; empty when absent.
    [[nodiscard]] std::string Header(std::string_view name) const;
};

using HttpRequestId = uint64_t;

class HttpTransport {
  public:
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~HttpTransport() = default;
    virtual HttpRequestId Send(HttpRequest request, Completion done) = 0;
    virtual void Cancel(HttpRequestId id) = 0;
};

// "a=1&b=x%20y": each name and value percent-encoded (RFC 3986 unreserved characters kept).
[[nodiscard]] std::string UrlEncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);
[[nodiscard]] std::string UrlEncode(std::string_view text);

}  // namespace engine
