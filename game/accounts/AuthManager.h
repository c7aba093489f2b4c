#pragma once
// The e-mail account actions offered to the account controls. Each returns at once; its outcome is
// logged and then told to onOutcome, from which the controls decide what the player sees.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "services/identity/IdentityProvider.h"

namespace engine {
class InputField;
}

namespace game {

class AuthManager : public engine::Component {
  public:
    engine::InputField* inputFiedlEmail = nullptr;
    engine::InputField* inputFieldPassword = nullptr;
    // Every action's outcome, after its log line, with the operation's name ("LinkCredential"). Not
    // raised for an action that did nothing (nobody signed in), nor once this component is gone.
    engine::ActionList<const std::string&, const services::IdentityResult&> onOutcome;

    void LogIn();
    void CreateUserByEmail();
    void MakeUserPermanent();
    void UpdateProfile(engine::InputField* username);
    // A refused change re-authenticates with the signed-in e-mail and `password`'s text, when there
    // is one; the change is not repeated.
    void ChangeEmailAdress(engine::InputField* changeEmail, engine::InputField* password);
    // The new password cannot prove the old sign-in, so a refused change does not re-authenticate.
    void ChangePassword(engine::InputField* changePassword);
    void AccountRecovery(engine::InputField* emailRecovery);
    void Reauthenticate(const std::string& email, const std::string& password);
    // A refused deletion re-authenticates with the signed-in e-mail and `password`'s text, when there
    // is one; the deletion is not repeated.
    void DeleteAccount(engine::InputField* password);

  private:
    // Logs the outcome of `operation`; `success` is the success line (built when it succeeds).
    services::IdentityProvider::Completion Outcome(std::string operation,
                                                   std::function<std::string()> success,
                                                   std::function<void()> onFailure = {});
    // The re-authentication with the signed-in e-mail after a refusal; none without a password.
    std::function<void()> ReauthenticateWith(std::string password);
    [[nodiscard]] static std::string UserLine(const char* what);
};

}  // namespace game
