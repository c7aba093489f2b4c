/*
 * Decides whether a console request may proceed, and builds and reads the cookie that carries the
 * session. Read looks the cookie's token up among the live sessions, and Change adds the CSRF
 * comparison on top of Read. Refusals leave as ApiError exceptions, so a route calls one of these
 * before it does any work.
 */
#include "server/admin/AdminAccess.h"

#include <sodium.h>

#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
constexpr const char* kCookieAttributes = "; Path=/admin; HttpOnly; SameSite=Strict";

// sodium_memcmp takes one length for both sides and its time does not depend on where they differ,
// so sizes are compared first. Two empty strings do not match, which keeps a missing header from
// equalling an empty token.
bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

// Shared by the processes of a deployment, like the players' log-ins.
AdminAccess::AdminAccess(ServerContext& context)
    : context_(context), throttle_(context.counters(), "console") {}

void AdminAccess::RequireOn() const {
    auto tx = context_.store().Begin(TxMode::Read);
    if (!Operators::AnyExists(*tx)) throw ApiError::NotFound("NotFound", "no such path");
}

OperatorSession AdminAccess::Read(const JsonRequest& request) const {
    auto tx = context_.store().Begin(TxMode::Read);
    if (!Operators::AnyExists(*tx)) throw ApiError::NotFound("NotFound", "no such path");
    auto session = Operators::Find(*tx, CookieToken(request.Header("Cookie")), context_.NowMillis());
    if (!session) throw ApiError::Unauthorized("sign in to the console first");
    return *session;
}

OperatorSession AdminAccess::Change(const JsonRequest& request) const {
    auto session = Read(request);
    if (!SameSecret(request.Header(Operators::kCsrfHeader), session.csrf))
        throw ApiError(403, "InvalidCsrfToken", "the form is stale: reload the page");
    return session;
}

// In "a=1; k=xyz" with key "k=", the first pass ends at the semicolon without a match, the second
// skips "; " and returns "xyz". The "=" in the key keeps longer cookie names from matching.
std::string AdminAccess::CookieToken(const std::string& cookieHeader) {
    const std::string key = std::string(Operators::kCookie) + "=";
    size_t at = 0;
    while (at < cookieHeader.size()) {
        while (at < cookieHeader.size() && (cookieHeader[at] == ' ' || cookieHeader[at] == ';')) ++at;
        size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos) end = cookieHeader.size();
        if (cookieHeader.compare(at, key.size(), key) == 0)
            return cookieHeader.substr(at + key.size(), end - at - key.size());
        at = end;
    }
    return {};
}

std::string AdminAccess::SessionCookie(const std::string& token, bool secure) {
    return std::string(Operators::kCookie) + "=" + token + kCookieAttributes + (secure ? "; Secure" : "");
}

// Repeats the name and path of SessionCookie, since a browser replaces a cookie only when these
// agree; Max-Age=0 then expires it.
std::string AdminAccess::ClearedCookie(bool secure) {
    return std::string(Operators::kCookie) + "=" + kCookieAttributes + "; Max-Age=0" +
           (secure ? "; Secure" : "");
}

bool AdminAccess::OverTls(const JsonRequest& request) {
    return request.Header("X-Forwarded-Proto") == "https";
}

}  // namespace server
