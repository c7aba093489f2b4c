/*
 * Passes the text of input fields to the identity provider and handles what comes back. Each
 * action checks its precondition, starts one provider call and returns; the completion built by
 * Outcome later logs the result, runs an optional failure step and raises onOutcome. A refused
 * e-mail change or deletion uses that step to start Reauthenticate, which is an action with an
 * outcome of its own.
 */
#include "game/accounts/AuthManager.h"

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "game/accounts/IdentityManager.h"

namespace game {

namespace {
std::string TextOf(const engine::InputField* field) {
    return field ? field->text() : std::string();
}
services::IdentityProvider* Provider() {
    return IdentityManager::Instance()->Auth();
}
// False both without a provider and without a user, so actions that pass this test use Provider()
// without a null check of their own.
bool SignedIn() {
    auto* auth = Provider();
    return auth && auth->SignedInUser().has_value();
}
}  // namespace

// Called from the success callbacks, so it reads the user as it is after the operation. A user
// named Ana with id u42 gives "User signed in successfully: Ana (u42)"; with no user, name and id
// stay empty and the brackets remain.
std::string AuthManager::UserLine(const char* what) {
    const auto* auth = Provider();
    const auto& user = auth ? auth->SignedInUser() : std::nullopt;
    return std::string(what) + (user ? user->displayName : "") + " (" + (user ? user->userId : "") + ")";
}

services::IdentityProvider::Completion AuthManager::Outcome(std::string operation,
                                                            std::function<std::string()> success,
                                                            std::function<void()> onFailure) {
    // It may run after this component is gone: the log lines need nothing of it, the failure step
    // and the notification are guarded.
    std::function<void()> failureStep =
        onFailure ? std::function<void()>(engine::Guard(this, onFailure)) : nullptr;
    // This lambda takes its own copy of the operation name, so it has to be built before the name
    // is moved into the completion below.
    std::function<void(const services::IdentityResult&)> tell = engine::Guard(
        this,
        [this, operation](const services::IdentityResult& result) { onOutcome.Invoke(operation, result); });
    return
        [operation = std::move(operation), success = std::move(success), failureStep = std::move(failureStep),
         tell = std::move(tell)](const services::IdentityResult& result) {
            switch (result.outcome) {
                case services::IdentityOutcome::Succeeded:
                    engine::Log::Info(success());
                    break;
                // A cancelled operation skips the failure step: only a refusal leads to
                // re-authentication.
                case services::IdentityOutcome::Cancelled:
                    engine::Log::Error(operation + " was canceled.");
                    break;
                case services::IdentityOutcome::Failed:
                    // The step runs before the log line and before onOutcome, so a
                    // re-authentication has already been requested when listeners hear of the
                    // refusal. It reports separately as "ReauthenticateWithEmail".
                    if (failureStep) failureStep();
                    engine::Log::Error(operation + " encountered an error: " + result.error.ToString());
                    break;
            }
            // Reached for every outcome, since each case above leaves only the switch.
            tell(result);
        };
}

std::function<void()> AuthManager::ReauthenticateWith(std::string password) {
    // An empty function makes Outcome leave out the failure step.
    if (password.empty()) return {};
    // The password was copied when the action began, so later edits of the field do not matter,
    // while the e-mail is read only when the refusal arrives. The bare `this` relies on Outcome
    // wrapping the function in a Guard.
    return [this, password = std::move(password)] {
        const auto& user = Provider()->SignedInUser();
        Reauthenticate(user ? user->email : "", password);
    };
}

void AuthManager::LogIn() {
    auto* auth = Provider();
    if (!auth) return;
    auth->SignInWithEmail(TextOf(inputFiedlEmail), TextOf(inputFieldPassword), Outcome("SignInWithEmail", [] {
                              return UserLine("User signed in successfully: ");
                          }));
}

void AuthManager::CreateUserByEmail() {
    auto* auth = Provider();
    if (!auth) return;
    auth->CreateEmailAccount(
        TextOf(inputFiedlEmail), TextOf(inputFieldPassword),
        Outcome("CreateEmailAccount", [] { return UserLine("User created successfully: "); }));
}

// Links the e-mail credential to the user already signed in, so unlike CreateUserByEmail it does
// nothing without one.
void AuthManager::MakeUserPermanent() {
    if (!SignedIn()) return;
    Provider()->LinkCredential(
        services::EmailCredential{TextOf(inputFiedlEmail), TextOf(inputFieldPassword)},
        Outcome("LinkCredential", [] { return UserLine("Credentials successfully linked to user: "); }));
}

void AuthManager::UpdateProfile(engine::InputField* username) {
    if (!SignedIn()) return;
    Provider()->ChangeAccountDisplayName(TextOf(username), Outcome("ChangeAccountDisplayName", [] {
                                             return std::string("User profile updated successfully.");
                                         }));
}

void AuthManager::ChangeEmailAdress(engine::InputField* changeEmail, engine::InputField* password) {
    if (!SignedIn()) return;
    Provider()->ChangeAccountEmail(
        TextOf(changeEmail),
        Outcome(
            "ChangeAccountEmail", [] { return std::string("User email updated successfully."); },
            ReauthenticateWith(TextOf(password))));
}

void AuthManager::ChangePassword(engine::InputField* changePassword) {
    if (!SignedIn()) return;
    Provider()->ChangeAccountPassword(TextOf(changePassword), Outcome("ChangeAccountPassword", [] {
                                          return std::string("Password updated successfully.");
                                      }));
}

void AuthManager::AccountRecovery(engine::InputField* emailRecovery) {
    if (!IdentityManager::Instance()->user()) return;
    auto* auth = Provider();
    if (!auth) return;
    auth->SendPasswordReset(TextOf(emailRecovery), Outcome("SendPasswordReset", [] {
                                return std::string("Password reset email sent successfully.");
                            }));
}

// Passes Outcome no failure step, so a refused re-authentication ends there and cannot start
// another.
void AuthManager::Reauthenticate(const std::string& email, const std::string& password) {
    if (!SignedIn()) return;
    Provider()->ReauthenticateWithEmail(email, password, Outcome("ReauthenticateWithEmail", [] {
                                            return std::string("User reauthenticated successfully.");
                                        }));
}

void AuthManager::DeleteAccount(engine::InputField* password) {
    if (!SignedIn()) return;
    Provider()->DeleteSignedInUser(Outcome(
        "DeleteSignedInUser", [] { return std::string("User deleted successfully."); },
        ReauthenticateWith(TextOf(password))));
}

}  // namespace game
