/*
 * Turns error values into text for logs: the free function names the code, and the member builds
 * the whole report around that name.
 */
#include "services/Error.h"

namespace services {

const char* ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::ConnectionFailed:
            return "ConnectionFailed";
        case ErrorCode::TimedOut:
            return "TimedOut";
        case ErrorCode::ConnectionReset:
            return "ConnectionReset";
        case ErrorCode::HttpStatus:
            return "HttpStatus";
        case ErrorCode::BadResponse:
            return "BadResponse";
        case ErrorCode::NotSignedIn:
            return "NotSignedIn";
        case ErrorCode::InvalidCredential:
            return "InvalidCredential";
        case ErrorCode::InvalidArgument:
            return "InvalidArgument";
        case ErrorCode::AccountNotFound:
            return "AccountNotFound";
        case ErrorCode::LinkedToOtherAccount:
            return "LinkedToOtherAccount";
        case ErrorCode::NotEnoughCurrency:
            return "NotEnoughCurrency";
        case ErrorCode::UnknownFunction:
            return "UnknownFunction";
        case ErrorCode::ServerError:
            return "ServerError";
    }
    // Reached only by a value outside the enumerators; with no default above, a compiler can warn
    // when a new code lacks its case.
    return "ServerError";
}

std::string Error::ToString() const {
    // Qualified, because the member ToString hides the free function here. HttpStatus with 404 and
    // "no player" gives "HttpStatus (HTTP 404): no player"; a zero status or empty message drops
    // its part.
    std::string text = services::ToString(code);
    if (httpStatus != 0) text += " (HTTP " + std::to_string(httpStatus) + ")";
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace services
