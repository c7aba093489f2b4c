/*
 * Builds the text of one mail in the form that goes over the wire. Text writes the header lines,
 * an empty line and then the body, using OneLine and EncodedWord so that no value can break out of
 * its header. NewId makes the id before a mail is sent, and MailOutbox later names its file after
 * the part before the '@'.
 */
#include "server/identity/MailMessage.h"

#include "engine/crypto/SecureRandom.h"

namespace server {

namespace {
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Letters and digits pass as they are, and each other byte becomes '=' and two hex digits: "Año 1"
// gives "=?UTF-8?Q?A=C3=B1o_1?=".
std::string EncodedWord(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "=?UTF-8?Q?";
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '_';
        } else {
            out += '=';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + "?=";
}
}  // namespace

std::string MailMessage::NewId(const std::string& from, int64_t nowMs) {
    const auto at = from.rfind('@');
    const std::string domain = at == std::string::npos ? "trivia.invalid" : from.substr(at + 1);
    // The random part keeps ids apart when two mails are made in the same millisecond.
    return std::to_string(nowMs) + "-" + engine::SecureRandom::Hex(6) + "@" + OneLine(domain);
}

std::string MailMessage::Text() const {
    std::string out = "From: Trivolta <" + OneLine(from) + ">\r\n";
    out += "To: <" + OneLine(to) + ">\r\n";
    out += "Subject: " + EncodedWord(OneLine(subject)) + "\r\n";
    out += "Message-ID: <" + OneLine(messageId) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Dropping '\r' first makes "a\nb" and "a\r\nb" come out alike.
    for (char c : body) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

}  // namespace server
