#pragma once
// A refusal answered to the client as {"error": {"code": ..., "message": ...}} with an HTTP status.
// Handlers throw it; the router turns it into the response. The message is for developers and never
// carries a secret.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace server {

class ApiError : public std::runtime_error {
  public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}

    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::string& code() const { return code_; }

    static ApiError BadRequest(const std::string& message) { return {400, "InvalidArgument", message}; }
    static ApiError Unauthorized(const std::string& message) { return {401, "Unauthorized", message}; }
    // A platform credential (server auth code, identity token) refused: apart from Unauthorized,
    // which means the session, so that a client does not take a spent code for a lost session.
    static ApiError InvalidCredential(const std::string& message) {
        return {401, "InvalidCredential", message};
    }
    static ApiError NotFound(std::string code, const std::string& message) {
        return {404, std::move(code), message};
    }
    static ApiError Conflict(std::string code, const std::string& message) {
        return {409, std::move(code), message};
    }
    // 429 with "Retry-After" in whole seconds.
    static ApiError TooManyRequests(const std::string& message, int retryAfterSeconds) {
        ApiError error(429, "TooManyRequests", message);
        error.headers_.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
        return error;
    }

    // Headers the refusal carries besides its body.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

  private:
    int status_;
    std::string code_;
    std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace server
