/*
 * Checks a registration body member by member and copies it into a Registration. Parse goes
 * through the helpers Text, Integer and OneOf, which fetch a member through Member and end in
 * Refuse, so the first bad member throws and the later ones are not looked at. The date helpers
 * work on "yyyy-MM-dd" text, and the server's date is passed in by the caller.
 */
#include "server/accounts/Registration.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>

#include "engine/text/Utf8.h"
#include "server/http/ApiError.h"

namespace server {

namespace {

constexpr const char* const kGenres[] = {"Femenino", "Masculino", "No binario", "Prefiero no decir"};
constexpr const char* const kProvinces[] = {"Buenos Aires",
                                            "Ciudad Autónoma de Buenos Aires",
                                            "Catamarca",
                                            "Chaco",
                                            "Chubut",
                                            "Córdoba",
                                            "Corrientes",
                                            "Entre Ríos",
                                            "Formosa",
                                            "Jujuy",
                                            "La Pampa",
                                            "La Rioja",
                                            "Mendoza",
                                            "Misiones",
                                            "Neuquén",
                                            "Río Negro",
                                            "Salta",
                                            "San Juan",
                                            "San Luis",
                                            "Santa Cruz",
                                            "Santa Fe",
                                            "Santiago del Estero",
                                            "Tierra del Fuego",
                                            "Tucumán"};

// These lengths are counted in code points, not bytes.
constexpr size_t kMaxEmail = 254;
constexpr size_t kMaxPassword = 128;
constexpr size_t kMaxFullName = 200;
constexpr int64_t kMaxPhone = 999'999'999'999'999;  // 15 digits, the longest international number

[[noreturn]] void Refuse(const std::string& member, const std::string& why) {
    throw ApiError(422, "InvalidField", member + ": " + why);
}

// The find of a body that is no JSON object gives end(), so an array is refused like a missing
// member. The reference points into `body`, which must outlive its use.
const nlohmann::json& Member(const nlohmann::json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) Refuse(name, "is required");
    return *it;
}

// Validity is tested before the length, since counting code points presupposes valid UTF-8. An
// empty string passes: callers that need content must test for it, as Parse does.
std::string Text(const nlohmann::json& body, const char* name, size_t maxLength) {
    const auto& value = Member(body, name);
    if (!value.is_string()) Refuse(name, "must be a string");
    const auto& text = value.get_ref<const std::string&>();
    if (!engine::Utf8::IsValid(text)) Refuse(name, "is not valid UTF-8");
    if (engine::Utf8::Length(text) > maxLength) Refuse(name, "is longer than " + std::to_string(maxLength));
    // The cast matters where char is signed: the bytes of "é" are above 0x7F, would be negative,
    // and would pass for control characters.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        Refuse(name, "holds a control character");
    return text;
}

// A number written with a fraction, such as 1.0, is a float to the JSON library and is refused, as
// is a string of digits.
int64_t Integer(const nlohmann::json& body, const char* name) {
    const auto& value = Member(body, name);
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_unsigned()) Refuse(name, "is out of range");
    Refuse(name, "must be an integer");
}

// The text must equal an option byte for byte, so another letter case or a missing accent is
// refused.
std::string OneOf(const nlohmann::json& body, const char* name, std::span<const char* const> options) {
    std::string text = Text(body, name, 64);
    if (std::none_of(options.begin(), options.end(), [&](const char* o) { return text == o; }))
        Refuse(name, "is not one of the offered options");
    return text;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Demands zero-padded digits at fixed places, then a day that exists: "2024-02-29" passes,
// "2023-02-29" and "2024-2-29" do not. The month's range is tested before it indexes kDays. The
// outputs are meaningful only when the answer is true.
bool ParseDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    day = std::stoi(text.substr(8, 2));
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    return day <= (month == 2 && IsLeap(year) ? 29 : kDays[month - 1]);
}

}  // namespace

std::string AccountText(const nlohmann::json& body, const char* name, size_t maxLength) {
    return Text(body, name, maxLength);
}

std::span<const char* const> Registration::Genres() {
    return kGenres;
}
std::span<const char* const> Registration::Provinces() {
    return kProvinces;
}

bool IsEmail(const std::string& text) {
    static const std::regex kPattern(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
    return std::regex_match(text, kPattern);
}

std::string UtcDate(int64_t millis) {
    const time_t seconds = static_cast<time_t>(millis / 1000);
    std::tm tm{};
    // The reentrant form fills a local tm; gmtime's shared one could be overwritten by another
    // thread.
    gmtime_r(&seconds, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

int AgeOn(const std::string& birthday, const std::string& today) {
    int by = 0, bm = 0, bd = 0, ty = 0, tm = 0, td = 0;
    (void)ParseDate(birthday, by, bm, bd);
    (void)ParseDate(today, ty, tm, td);
    int age = ty - by;
    // Compares month and day as a pair. Born 2006-05-10, on 2024-05-09: 18, less one as (5, 10) >
    // (5, 9), gives 17. Someone born on 29 February grows older on 1 March in a common year.
    if (std::pair(bm, bd) > std::pair(tm, td)) --age;
    return age;
}

Registration Registration::Parse(const nlohmann::json& body, const std::string& todayUtc) {
    Registration r;
    r.email = Text(body, "email", kMaxEmail);
    if (r.email.empty()) Refuse("email", "is required");
    if (!IsEmail(r.email)) Refuse("email", "is not an e-mail address");

    r.password = Text(body, "password", kMaxPassword);
    // Counted in code points, like the upper limit, so an accented letter is not worth two
    // characters.
    if (engine::Utf8::Length(r.password) < 8) Refuse("password", "must have 8 characters or more");

    r.fullName = Text(body, "fullName", kMaxFullName);
    // The form joins the first name and the surname with one blank.
    const std::string trimmed = engine::Utf8::Trim(r.fullName);
    // Splits at the first blank: "Ana María Paz" gives "Ana" and "María Paz". The trimmed copy
    // serves this test only; fullName keeps the text as sent.
    const size_t blank = trimmed.find(' ');
    if (blank == std::string::npos || engine::Utf8::Trim(trimmed.substr(0, blank)).empty() ||
        engine::Utf8::Trim(trimmed.substr(blank + 1)).empty())
        Refuse("fullName", "must hold a first name and a surname");

    r.phoneNumber = Integer(body, "phoneNumber");
    if (r.phoneNumber <= 0 || r.phoneNumber > kMaxPhone) Refuse("phoneNumber", "is not a phone number");

    r.genre = OneOf(body, "genre", Genres());

    r.dni = Integer(body, "DNI");
    if (r.dni < 10'000'000 || r.dni > 99'999'999) Refuse("DNI", "must have 8 digits");

    r.birthday = Text(body, "birthday", 10);
    int year = 0, month = 0, day = 0;
    if (!ParseDate(r.birthday, year, month, day) || year < 1900)
        Refuse("birthday", "is not a date (yyyy-MM-dd)");
    // Comparing the strings compares the dates, because ParseDate has just assured the fixed width
    // with leading zeros; `todayUtc` must have the same form. Coming before the age test, it gives
    // a future date its own message.
    if (r.birthday > todayUtc) Refuse("birthday", "lies in the future");
    if (AgeOn(r.birthday, todayUtc) < 18) Refuse("birthday", "belongs to someone under 18");

    r.province = OneOf(body, "province", Provinces());
    return r;
}

}  // namespace server
