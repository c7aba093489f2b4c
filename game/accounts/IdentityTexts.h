#pragma once
// What the player reads about the identity: the kind of sign-in in words, the checks of a typed
// e-mail or password before anything is sent, and the provider's refusals in Spanish.
#include <optional>
#include <string>

#include "services/identity/IdentityProvider.h"

namespace game {

enum class IdentityKind { None, Guest, Email, Apple, EmailAndApple };

class IdentityTexts {
  public:
    static constexpr size_t kPasswordMin = 6;
    static constexpr size_t kPasswordMax = 128;

    // What was being done when a refusal came: a taken e-mail means something else while linking.
    enum class Action { Link, SignIn, ChangeEmail, ChangePassword, Reset, Reauthenticate, Delete };

    [[nodiscard]] static IdentityKind KindOf(const std::optional<services::IdentityUser>& user);
    // "Invitado", "E-mail", "Apple", "E-mail y Apple"; empty for nobody.
    [[nodiscard]] static std::string KindCaption(IdentityKind kind);

    // Empty when the text can be sent; else why not.
    [[nodiscard]] static std::string EmailProblem(const std::string& email);
    [[nodiscard]] static std::string PasswordProblem(const std::string& password);
    [[nodiscard]] static std::string Trimmed(const std::string& text);

    // The provider's error code ("EmailInUse"), which leads its text; empty when there is none.
    [[nodiscard]] static std::string ErrorCode(const services::Error& error);
    [[nodiscard]] static bool NeedsRecentSignIn(const services::IdentityResult& result);
    // The message for a result that is not a success.
    [[nodiscard]] static std::string ErrorText(const services::IdentityResult& result, Action action);
};

}  // namespace game
