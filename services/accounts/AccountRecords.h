#pragma once
// The account API's request records, written as compact JSON with their members in the listed
// order (a string without a value is "", never null), and the token reply it answers.
#include <cstdint>
#include <optional>
#include <string>

namespace services {

struct UserLoginData {
    std::string type = "user";
    std::string email;
    std::string password;
    [[nodiscard]] std::string ToJson() const;
};

struct UserRegistration {
    std::string email;
    std::string password;
    std::string fullName;
    int64_t phoneNumber = 0;
    std::string genre;
    int32_t DNI = 0;
    std::string birthday;  // "yyyy-MM-dd"
    std::string province;
    [[nodiscard]] std::string ToJson() const;
};

struct Token {
    std::string token;
    [[nodiscard]] std::string ToJson() const;
};

struct SendUserInfo {
    std::string playfabId;
    std::string date;
    std::string user;
    [[nodiscard]] std::string ToJson() const;
};

struct TokenResponse {
    std::string refreshToken;
    std::string token;
    // nullopt when `text` is not a JSON object; a missing or non-text member reads as "".
    [[nodiscard]] static std::optional<TokenResponse> Parse(const std::string& text);
};

}  // namespace services
