#pragma once
// The two-page registration form. Page one: e-mail and the password twice; page two: names, phone,
// DNI, gender, birth date and province. When both pages pass, registers at the account API, then
// logs in with the same e-mail and password exactly as the log-in screen does. A taken e-mail (an
// error text holding "400") shows "Este Mail esta en uso." and hides `passTwo`. The log gets that a
// registration was sent, never the values entered.
#include <cstdint>
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "game/accounts/FieldLook.h"

namespace engine {
class Dropdown;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace game {

class Register : public engine::Component {
  public:
    engine::InputField* inputFieldEmail = nullptr;
    engine::InputField* inputFieldPassWord = nullptr;
    engine::InputField* inputFieldPassWordTwo = nullptr;
    engine::InputField* inputFieldName = nullptr;
    engine::InputField* inputFieldSurname = nullptr;
    engine::InputField* inputFielPhoneNumber = nullptr;
    engine::InputField* inputFielDNI = nullptr;
    engine::Dropdown* inputFielGenre = nullptr;
    engine::Dropdown* inputFielProvince = nullptr;
    engine::Dropdown* dayDd = nullptr;
    engine::Dropdown* monthDd = nullptr;
    engine::Dropdown* yearDd = nullptr;
    engine::Text* invalidEmail = nullptr;
    engine::Text* invalidPassowordOne = nullptr;
    engine::Text* invalidPassowordTwo = nullptr;
    engine::Text* invalidName = nullptr;
    engine::Text* invalidSurname = nullptr;
    engine::Text* invalidPhone = nullptr;
    engine::Text* invalidDNI = nullptr;
    engine::Text* invalidDate = nullptr;
    FieldLook inputNormal;
    FieldLook inputError;
    engine::GameObject* passTwo = nullptr;
    engine::ActionList<> passwordSuccess;
    engine::ActionList<> passwordSuccessNext;
    engine::ActionList<> registerSuccessful;
    engine::ActionList<> registerFail;

    int64_t provNumber = 0;
    int32_t Dni = 0;

    bool CheckEmail();
    void PassWordShort();
    void PasswordNotMatch();
    void CheckPasswordNext();
    void RegisterUser();
    void CheckDate();
    void ResetValues();

    // Parses like a 64-bit (or 32-bit) signed integer with blanks around and a leading sign allowed.
    [[nodiscard]] static bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out);
    // Whole years between the birth date and today, less one before this year's birthday.
    [[nodiscard]] static int Age(int year, int month, int day, int todayYear, int todayMonth, int todayDay);

  private:
    void Error(engine::InputField* field) const;
    void SetLoad(bool show) const;
    void SendRegistration(const std::string& birthday);
    void LogInAfterRegistration(const std::string& email, const std::string& password);
    void EmailTaken();
};

}  // namespace game
