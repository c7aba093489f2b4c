/*
 * Checks the registration form in two steps and sends it. CheckPasswordNext guards the first page
 * and raises the success events. RegisterUser checks the second page, keeps the parsed phone and
 * DNI in provNumber and Dni, and passes on to CheckDate, which calls SendRegistration once the
 * date holds. A successful reply starts a log-in, and only that log-in's success raises
 * registerSuccessful. SendRegistration reads the first page's fields without checking them again,
 * so that page must have passed before.
 */
#include "game/accounts/Register.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/LogInEndPoint.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/accounts/AccountApi.h"
#include "services/analytics/Analytics.h"

namespace game {

namespace {

constexpr const char* kRequired = "Debe completar este campo";
constexpr const char* kBadNumber = "Número inválido";

// A missing field reads as empty, so the checks treat it as one the player left blank.
std::string TextOf(const engine::InputField* field) {
    return field ? field->text() : "";
}

// Gives the text of the selected option, or an empty string when the dropdown is missing, has no
// options or its value lies outside them.
std::string Caption(const engine::Dropdown* dropdown) {
    if (!dropdown || dropdown->options.empty()) return "";
    const int v = dropdown->value();
    return v >= 0 && v < static_cast<int>(dropdown->options.size())
               ? dropdown->options[static_cast<size_t>(v)].text
               : "";
}

void Set(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// Writes `out` only on success, so a caller's value survives a failed parse. The range includes
// both ends.
bool Register::ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    const std::string trimmed = engine::Utf8::Trim(text);
    if (trimmed.empty()) return false;
    // std::from_chars accepts a minus but no plus, so a leading plus is skipped by hand: " +54 "
    // is trimmed to "+54" and read from index 1 as 54.
    size_t start = trimmed[0] == '+' ? 1 : 0;
    // Without this, "+-5" would be read as -5 once the plus is skipped.
    if (start == 1 && trimmed.size() > 1 && (trimmed[1] == '-' || trimmed[1] == '+')) return false;
    int64_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    auto [ptr, ec] = std::from_chars(trimmed.data() + start, end, value);
    // `ptr` must reach the end, or "12a" would pass as 12. A number too large for 64 bits sets
    // `ec`, and a lone plus does so as well, since no digits follow.
    if (ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

int Register::Age(int year, int month, int day, int todayYear, int todayMonth, int todayDay) {
    int age = todayYear - year;
    // Pairs compare the month first and the day second. For a birth on 2000-05-10, 2018-05-09
    // gives 18 less one, 17; on 2018-05-10 the pairs are equal and the age is 18.
    if (std::pair(month, day) > std::pair(todayMonth, todayDay)) --age;
    return age;
}

void Register::Error(engine::InputField* field) const {
    inputError.ApplyTo(field);
}

void Register::SetLoad(bool show) const {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::LoadingData, show, 0.1f);
}

bool Register::CheckEmail() {
    const std::string email = TextOf(inputFieldEmail);
    if (email.empty()) {
        Set(invalidEmail, kRequired);
    } else if (!LogInEndPoint::MatchesEmailPattern(email)) {
        Set(invalidEmail, "Mail inválido");
    } else {
        return true;
    }
    Error(inputFieldEmail);
    return false;
}

void Register::PassWordShort() {
    // Seven characters are refused and eight pass. CheckPasswordNext holds the same bound, so the
    // two must change together, or a press could fail with no message.
    if (engine::Utf8::Length(TextOf(inputFieldPassWord)) > 7) return;
    Set(invalidPassowordOne, "La contraseña debe tener al menos 8 dígitos");
    Error(inputFieldPassWord);
}

void Register::PasswordNotMatch() {
    if (TextOf(inputFieldPassWord) == TextOf(inputFieldPassWordTwo)) return;
    Set(invalidPassowordTwo, "Las contraseñas no coinciden");
    Error(inputFieldPassWord);
    Error(inputFieldPassWordTwo);
}

void Register::CheckPasswordNext() {
    bool failed = false;
    const std::string password = TextOf(inputFieldPassWord);
    if (password.empty()) {
        Set(invalidPassowordOne, kRequired);
        Error(inputFieldPassWord);
        failed = true;
    } else if (engine::Utf8::Length(password) <= 7) {
        PassWordShort();
        failed = true;
    }
    if (password != TextOf(inputFieldPassWordTwo)) {
        PasswordNotMatch();
        failed = true;
    }
    // CheckEmail stands on the left so that it runs even after a password failure and its message
    // shows along with the others.
    if (!CheckEmail() || failed) return;
    passwordSuccess.Invoke();
    passwordSuccessNext.Invoke();
}

void Register::RegisterUser() {
    bool failed = false;
    int64_t phone = 0;
    const std::string phoneText = TextOf(inputFielPhoneNumber);
    // The whole 64-bit range is allowed, because phone numbers often exceed 32 bits: 5491112345678
    // fits only in the wider type.
    if (ParseInteger(phoneText, INT64_MIN, INT64_MAX, phone)) {
        provNumber = phone;
    } else {
        Error(inputFielPhoneNumber);
        Set(invalidPhone, phoneText.empty() ? kRequired : kBadNumber);
        failed = true;
    }
    int64_t dni = 0;
    if (!ParseInteger(TextOf(inputFielDNI), INT32_MIN, INT32_MAX, dni)) {
        Error(inputFielDNI);
        Set(invalidDNI, kRequired);
        failed = true;
    } else if (std::to_string(dni).size() != 8) {
        // The length is that of the parsed number, so leading zeros don't count: 01234567 becomes
        // 1234567, seven digits, and is refused.
        Set(invalidDNI, kBadNumber);
        failed = true;
    } else {
        Dni = static_cast<int32_t>(dni);
    }
    if (TextOf(inputFieldName).empty()) {
        Error(inputFieldName);
        Set(invalidName, kRequired);
        failed = true;
    }
    if (TextOf(inputFieldSurname).empty()) {
        Error(inputFieldSurname);
        Set(invalidSurname, kRequired);
        SetLoad(false);
        return;
    }
    if (failed) {
        SetLoad(false);
        return;
    }
    // Raised only after the field checks; CheckDate takes it down again whenever it refuses the
    // date.
    SetLoad(true);
    CheckDate();
}

void Register::CheckDate() {
    int64_t day = 0, month = 0, year = 0;
    // Parses the captions and not the selected indexes, so an option that is not a number, or a
    // missing dropdown, stops here.
    if (!ParseInteger(Caption(dayDd), INT32_MIN, INT32_MAX, day) ||
        !ParseInteger(Caption(monthDd), INT32_MIN, INT32_MAX, month) ||
        !ParseInteger(Caption(yearDd), INT32_MIN, INT32_MAX, year)) {
        if (invalidDate) invalidDate->gameObject()->SetActive(true);
        SetLoad(false);
        return;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's range is tested before kDays is indexed, which keeps month - 1 within 0 to 11.
    // For February 2024 the limit is 29, for February 2023 it is 28.
    const bool exists = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                        day <= (month == 2 && IsLeap(static_cast<int>(year)) ? 29 : kDays[month - 1]);
    if (invalidDate) invalidDate->gameObject()->SetActive(true);
    if (!exists) {
        Set(invalidDate, "Fecha inválida");
        SetLoad(false);
        return;
    }
    const engine::DateTime today = engine::Clock::Now();
    if (Age(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), today.Year(),
            today.Month(), today.Day()) < 18) {
        Set(invalidDate, "Debes ser 18+");
        SetLoad(false);
        return;
    }
    Set(invalidDate, "");
    char birthday[48];
    // Pads with zeros, so 3 February 2001 becomes 2001-02-03. The checks above keep the year to
    // four digits.
    std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day));
    SendRegistration(birthday);
}

void Register::SendRegistration(const std::string& birthday) {
    // Personal data stays out of the log.
    engine::Log::Info("Registration sent");
    auto* api = services::Services::Get().accountApi;
    if (!api) {
        engine::Log::Info("Registration failed: the account API is not available");
        registerFail.Invoke();
        return;
    }
    services::UserRegistration body;
    body.email = TextOf(inputFieldEmail);
    body.password = TextOf(inputFieldPassWord);
    body.fullName = TextOf(inputFieldName) + " " + TextOf(inputFieldSurname);
    body.phoneNumber = provNumber;
    body.genre = Caption(inputFielGenre);
    body.DNI = Dni;
    body.birthday = birthday;
    body.province = Caption(inputFielProvince);
    api->RegisterNewUser(body, engine::Guard(this, [this](const services::AccountReply& reply) {
                             if (!reply.ok) {
                                 engine::Log::Info("Registration failed: " + reply.text);
                                 if (reply.text.find("400") != std::string::npos) EmailTaken();
                                 registerFail.Invoke();
                                 return;
                             }
                             LogInAfterRegistration(TextOf(inputFieldEmail), TextOf(inputFieldPassWord));
                             // Analytics is optional; the event counts the registration itself,
                             // whatever the log-in that follows brings.
                             if (auto* analytics = services::Services::Get().analytics)
                                 analytics->LogEvent("Registro");
                             engine::Log::Info("Registration successful: " + reply.text);
                         }));
}

void Register::LogInAfterRegistration(const std::string& email, const std::string& password) {
    services::Services::Get().accountApi->UserLogin(
        {"user", email, password}, engine::Guard(this, [this, email](const services::AccountReply& reply) {
            // StoreTokens is tried only on a good reply. A refused log-in and an unusable reply
            // therefore share the failure path below, which looks at reply.ok again to word the
            // log.
            if (reply.ok && AccountSession::StoreTokens(reply.text)) {
                engine::Log::Info("User login successful: ");
                AccountSession::SetLoggedIn(true);
                AccountSession::RememberEmail(email);
                AccountSession::SaveEmail(email);
                SignalLoggedIn();
                registerSuccessful.Invoke();
                return;
            }
            if (reply.text.find("400") != std::string::npos) EmailTaken();
            registerFail.Invoke();
            engine::Log::Info("User login failed: " +
                              (reply.ok ? std::string("the reply is not a JSON object") : reply.text));
        }));
}

void Register::EmailTaken() {
    Set(invalidEmail, "Este Mail esta en uso.");
    if (passTwo) passTwo->SetActive(false);
}

// Clears messages and puts back the normal look only. Typed text, dropdown choices, provNumber and
// Dni stay as they are.
void Register::ResetValues() {
    for (engine::Text* text : {invalidEmail, invalidPassowordOne, invalidPassowordTwo, invalidName,
                               invalidSurname, invalidPhone, invalidDNI, invalidDate})
        Set(text, "");
    for (engine::InputField* field : {inputFieldEmail, inputFieldPassWord, inputFieldPassWordTwo,
                                      inputFielDNI, inputFieldSurname, inputFieldName, inputFielPhoneNumber})
        inputNormal.ApplyTo(field);
}

}  // namespace game
