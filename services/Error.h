#pragma once
// The one error value of every hosted service: what went wrong, the service's own text, and the
// HTTP status where the failure came from one.
#include <string>

namespace services {

enum class ErrorCode {
    ConnectionFailed,   // refused, unreachable host or name not resolved
    TimedOut,           // connect or stall time-out
    ConnectionReset,    // the peer went away mid-reply
    HttpStatus,         // the service answered with a status >= 400
    BadResponse,        // a reply that does not decode as the service promised
    NotSignedIn,        // a call that needs a session, made without one
    InvalidCredential,  // a platform credential the back end refused (spent, expired, forged)
    InvalidArgument,
    AccountNotFound,
    LinkedToOtherAccount,
    NotEnoughCurrency,
    UnknownFunction,
    ServerError,
};

struct Error {
    ErrorCode code = ErrorCode::ServerError;
    std::string message;  // the service's error text; never carries a token or a password
    int httpStatus = 0;   // 0 when no HTTP answer arrived

    [[nodiscard]] bool IsTransport() const {
        return code == ErrorCode::ConnectionFailed || code == ErrorCode::TimedOut ||
               code == ErrorCode::ConnectionReset;
    }
    // The error report that callers log after their fixed prefixes.
    [[nodiscard]] std::string ToString() const;
};

[[nodiscard]] const char* ToString(ErrorCode code);

}  // namespace services
