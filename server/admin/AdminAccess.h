#pragma once
// The gate every console route passes: the console answers 404 while no operator exists, 401
// without a live session cookie, and 403 when a state-changing request does not repeat the
// session's CSRF token.
#include <string>

#include "server/accounts/LoginThrottle.h"
#include "server/admin/Operators.h"

namespace server {

class ServerContext;
struct JsonRequest;

class AdminAccess {
  public:
    explicit AdminAccess(ServerContext& context);

    // Throws ApiError 404 while the console is off.
    void RequireOn() const;
    // A reading request: a session is enough.
    [[nodiscard]] OperatorSession Read(const JsonRequest& request) const;
    // A changing request: a session and its CSRF token in the X-CSRF-Token header.
    [[nodiscard]] OperatorSession Change(const JsonRequest& request) const;

    // The value of the session cookie in a Cookie header; empty when absent.
    [[nodiscard]] static std::string CookieToken(const std::string& cookieHeader);
    // Set-Cookie for a new session; Secure when the request came over TLS (through the balancer).
    [[nodiscard]] static std::string SessionCookie(const std::string& token, bool secure);
    [[nodiscard]] static std::string ClearedCookie(bool secure);
    [[nodiscard]] static bool OverTls(const JsonRequest& request);

    // Failed sign-ins slow further tries of that name and from that address.
    [[nodiscard]] LoginThrottle& throttle() const { return throttle_; }

  private:
    ServerContext& context_;
    mutable LoginThrottle throttle_;
};

}  // namespace server
