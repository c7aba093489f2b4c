/*
 * Writes the request records as JSON text through one shared helper and reads the token reply back
 * without throwing on malformed text.
 */
#include "services/accounts/AccountRecords.h"

#include <nlohmann/json.hpp>

namespace services {

namespace {
// The ordered_json type keeps members in insertion order; plain json would sort them by name.
std::string Dump(const nlohmann::ordered_json& json) {
    // Indent -1 means one compact line, and invalid UTF-8 becomes the replacement character
    // instead of throwing.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string UserLoginData::ToJson() const {
    return Dump({{"type", type}, {"email", email}, {"password", password}});
}

std::string UserRegistration::ToJson() const {
    return Dump({{"email", email},
                 {"password", password},
                 {"fullName", fullName},
                 {"phoneNumber", phoneNumber},
                 {"genre", genre},
                 {"DNI", DNI},
                 {"birthday", birthday},
                 {"province", province}});
}

std::string Token::ToJson() const {
    return Dump({{"token", token}});
}

std::string SendUserInfo::ToJson() const {
    return Dump({{"playfabId", playfabId}, {"date", date}, {"user", user}});
}

std::optional<TokenResponse> TokenResponse::Parse(const std::string& text) {
    // With exceptions off, bad text yields a discarded value, which fails the object test below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto member = [&json](const char* name) {
        auto it = json.find(name);
        // {"token":"a","refreshToken":5} gives token "a" and an empty refreshToken.
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    return TokenResponse{member("refreshToken"), member("token")};
}

}  // namespace services
