#pragma once
// One outgoing plain-text mail and its RFC 5322 form (UTF-8 body, CRLF line ends), shared by the
// outbox folder and the SMTP relay so that both carry the very same bytes.
#include <cstdint>
#include <string>

namespace server {

struct MailMessage {
    std::string from;  // a bare address: "no-reply@trivia.invalid"
    std::string to;    // a checked address
    std::string subject;
    std::string body;       // '\n' line ends
    std::string messageId;  // unique, without the angle brackets

    // Header values lose their line breaks (they would start a header); the subject is an RFC 2047
    // encoded word, so a Spanish subject survives any relay.
    [[nodiscard]] std::string Text() const;
    // A fresh Message-ID in the domain of `from`.
    [[nodiscard]] static std::string NewId(const std::string& from, int64_t nowMs);
};

}  // namespace server
