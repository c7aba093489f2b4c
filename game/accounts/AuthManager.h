#pragma once
// The e-mail account actions offered to the account controls. Each returns at once; its outcome is
// only logged, and the controls decide what the player sees.
#include <string>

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

    void LogIn();
    void CreateUserByEmail();
    void MakeUserPermanent();
    void UpdateProfile(engine::InputField* username);
    void ChangeEmailAdress(engine::InputField* changeEmail, engine::InputField* password);
    void ChangePassword(engine::InputField* changePassword);
    void AccountRecovery(engine::InputField* emailRecovery);
    void Reauthenticate(const std::string& email, const std::string& password);
    void DeleteAccount(engine::InputField* password);

  private:
    // Logs the outcome of `operation`; `success` is the success line (built when it succeeds).
    services::IdentityProvider::Completion Outcome(std::string operation,
                                                   std::function<std::string()> success,
                                                   std::function<void()> onFailure = {});
    [[nodiscard]] static std::string UserLine(const char* what);
};

}  // namespace game
