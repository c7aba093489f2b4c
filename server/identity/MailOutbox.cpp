#include "server/identity/MailOutbox.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/crypto/SecureRandom.h"

namespace server {

namespace {
// Header values come from our own texts and a checked e-mail; a line break would start a header.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// RFC 2047 encoded word, so a Spanish subject survives any relay.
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

std::string MailOutbox::Send(const std::string& to, const std::string& subject, const std::string& body,
                             int64_t nowMs) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string name = std::to_string(nowMs) + "-" + engine::SecureRandom::Hex(6);
    const fs::path final = fs::path(dir_) / (name + ".eml");
    const fs::path temp = fs::path(dir_) / ("." + name + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary);
        if (!out) throw std::runtime_error("cannot write to the mail outbox " + dir_);
        out << "From: Trivia <no-reply@trivia.invalid>\r\n"
            << "To: <" << OneLine(to) << ">\r\n"
            << "Subject: " << EncodedWord(OneLine(subject)) << "\r\n"
            << "Message-ID: <" << name << "@trivia.invalid>\r\n"
            << "MIME-Version: 1.0\r\n"
            << "Content-Type: text/plain; charset=UTF-8\r\n"
            << "Content-Transfer-Encoding: 8bit\r\n\r\n";
        for (char c : body) {
            if (c == '\n')
                out << "\r\n";
            else
                out << c;
        }
        if (!out.flush()) throw std::runtime_error("cannot write to the mail outbox " + dir_);
    }
    fs::rename(temp, final, ec);
    if (ec) throw std::runtime_error("cannot write to the mail outbox " + dir_);
    return final.string();
}

}  // namespace server
