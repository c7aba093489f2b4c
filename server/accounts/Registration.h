#pragma once
// A registration request, checked again on the server with the form's rules: an e-mail of the
// form's pattern, a password of 8 or more characters, a first name and a surname, a phone number,
// an 8-digit DNI, a real birth date of someone 18 or older on the server's date, and a gender and
// province from the lists. Every refusal is ApiError 422 "InvalidField" whose message starts with
// the member's name.
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

struct Registration {
    std::string email;
    std::string password;
    std::string fullName;
    int64_t phoneNumber = 0;
    std::string genre;
    int64_t dni = 0;
    std::string birthday;  // "yyyy-MM-dd"
    std::string province;

    // `todayUtc` is the server's date as "yyyy-MM-dd".
    [[nodiscard]] static Registration Parse(const nlohmann::json& body, const std::string& todayUtc);

    // The captions the form offers; the client's lists hold the same texts.
    [[nodiscard]] static std::span<const char* const> Genres();
    [[nodiscard]] static std::span<const char* const> Provinces();
};

// Whole years from `birthday` to `today` (both "yyyy-MM-dd", valid), less one before the birthday.
[[nodiscard]] int AgeOn(const std::string& birthday, const std::string& today);

// A required string member of an account API body, of valid UTF-8 without control characters, at
// most `maxLength` code points; ApiError 422 "InvalidField" naming the member otherwise.
[[nodiscard]] std::string AccountText(const nlohmann::json& body, const char* name, size_t maxLength);

// The e-mail pattern of the log-in and registration forms.
[[nodiscard]] bool IsEmail(const std::string& text);

// "yyyy-MM-dd" of a Unix time in milliseconds, in UTC.
[[nodiscard]] std::string UtcDate(int64_t millis);

}  // namespace server
