#pragma once
// A request and a response as the routes see them, independent of the socket library underneath.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // as sent: path and query
    std::string path;                                          // percent-decoded, without the query
    std::multimap<std::string, std::string> params;            // query, percent-decoded
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::string body;
    std::vector<std::string> matches;  // a raw route's regular-expression groups, [0] the whole path
    std::string peer;                  // the client's address as the socket saw it

    // The first header of that name, compared without regard to case; empty when absent.
    [[nodiscard]] std::string Header(std::string_view name) const;
    [[nodiscard]] bool HasParam(const std::string& name) const { return params.count(name) > 0; }
    // The first value of that query parameter; empty when absent.
    [[nodiscard]] std::string Param(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    // The body: `body`, or `shared` when set (bytes kept by a cache, sent without a copy).
    std::string body;
    std::shared_ptr<const std::string> shared;

    void SetHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
    void SetContent(std::string text, std::string type) {
        body = std::move(text);
        shared.reset();
        contentType = std::move(type);
    }
    [[nodiscard]] const std::string& content() const { return shared ? *shared : body; }
};

// Splits "a=1&b=x%20y" into decoded pairs ('+' reads as a space).
[[nodiscard]] std::multimap<std::string, std::string> ParseQuery(std::string_view query);
// Decodes %XX escapes into `out`; false on a malformed escape.
[[nodiscard]] bool PercentDecode(std::string_view text, bool plusIsSpace, std::string& out);

}  // namespace server
