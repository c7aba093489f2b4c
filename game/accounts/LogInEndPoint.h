#pragma once
// The e-mail log-in screen: checks the two fields, logs in at the account API, stores both tokens,
// writes the e-mail into the player's back-end data and signals the logged-in state (HideObjects;
// on iOS five times, two seconds apart). Messages show under their fields; on iOS without accents.
// A reply that is no JSON object counts as a failed log-in. Each press runs the whole sequence.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "game/accounts/FieldLook.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace game {

class LogInEndPoint : public engine::Component {
  public:
    static constexpr const char* emailPattern = R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)";

    engine::InputField* inputFieldEmail = nullptr;
    engine::InputField* inputFieldPassWord = nullptr;
    engine::Text* invalidEmail = nullptr;
    engine::Text* invalidPassowordOne = nullptr;
    FieldLook inputError;
    engine::ActionList<> logInSuccessful;
    engine::ActionList<> logInFail;
    bool isIOS = false;

    void Start() override;

    void LogIn();
    // The e-mail part of LogIn's checks; true when the e-mail passes.
    bool CheckEmail();
    void CleanTexts();
    void SetLoad(bool show);

    // The text a message shows on this platform: on iOS stripped of its accents.
    [[nodiscard]] std::string SetInvalidText(const std::string& text) const;
    [[nodiscard]] static bool MatchesEmailPattern(const std::string& text);

  private:
    void Show(engine::Text* message, const std::string& text) const;
    void Succeeded(const std::string& email, const std::string& responseText);
    void Failed(const std::string& errorText);
    engine::Task HideObjectsRepeatedly();
};

// HideObjects() of the screen manager, when there is one.
void SignalLoggedIn();

}  // namespace game
