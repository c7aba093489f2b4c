/*
 * Turns identity state and provider results into Spanish wording, and checks typed credentials.
 * The functions are static and keep no state, so they can be called in any order. A refusal
 * arrives as a code at the front of an error message: ErrorCode cuts it out, and ErrorText and
 * NeedsRecentSignIn build on it. ErrorText goes from special cases to the table and then to a
 * general text, so it always returns something to show.
 */
#include "game/accounts/IdentityTexts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/text/Utf8.h"

namespace game {

namespace {

// Both members view string literals, which live as long as the program; the string_view compares
// by content with a std::string.
struct Refusal {
    std::string_view code;
    const char* text;
};

// The provider's refusals that a player can act on; anything else reads as a passing fault.
constexpr std::array kRefusals{
    Refusal{"InvalidCredentials", "El e-mail o la contraseña no son correctos."},
    Refusal{"TooManyAttempts", "Hubo demasiados intentos. Esperá un momento y probá de nuevo."},
    Refusal{"InvalidEmail", "Ese e-mail no es válido. Revisalo."},
    Refusal{"WeakPassword", "La contraseña tiene que tener al menos 6 caracteres."},
    Refusal{"EmailInUse", "Ese e-mail ya está en uso por otra cuenta."},
    Refusal{"ProviderAlreadyLinked", "Tu cuenta ya tiene un e-mail vinculado."},
    Refusal{"CredentialInUse", "Esa cuenta ya pertenece a otro jugador."},
    Refusal{"NoEmailCredential", "Tu cuenta no tiene un e-mail: vinculá uno primero."},
    Refusal{"UserMismatch", "Esos datos son de otra cuenta."},
    Refusal{"RequiresRecentLogin", "Por seguridad, volvé a ingresar tu contraseña."},
    Refusal{"Unauthorized", "Tu sesión terminó. Volvé a iniciar sesión."},
};

}  // namespace

IdentityKind IdentityTexts::KindOf(const std::optional<services::IdentityUser>& user) {
    if (!user) return IdentityKind::None;
    const bool email = user->HasProvider("password");
    const bool apple = user->HasProvider(services::AppleIdCredential::kProviderId);
    // The pair is tested first, since either single test would also match an account with both. A
    // user with neither provider falls through to Guest.
    if (email && apple) return IdentityKind::EmailAndApple;
    if (email) return IdentityKind::Email;
    if (apple) return IdentityKind::Apple;
    return IdentityKind::Guest;
}

std::string IdentityTexts::KindCaption(IdentityKind kind) {
    switch (kind) {
        case IdentityKind::None:
            return "";
        case IdentityKind::Guest:
            return "Invitado";
        case IdentityKind::Email:
            return "E-mail";
        case IdentityKind::Apple:
            return "Apple";
        case IdentityKind::EmailAndApple:
            return "E-mail y Apple";
    }
    return "";
}

std::string IdentityTexts::Trimmed(const std::string& text) {
    return engine::Utf8::Trim(text);
}

std::string IdentityTexts::EmailProblem(const std::string& typed) {
    const std::string email = Trimmed(typed);
    if (email.empty()) return "Escribí tu e-mail.";
    // The provider's own shape: local@domain.tld, no spaces.
    const auto at = email.find('@');
    // One @, not in first place, and no blank or tab. The dot test runs last because it relies on
    // a valid `at`.
    const bool shaped = at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
                        email.find_first_of(" \t") == std::string::npos && [&] {
                            const auto dot = email.rfind('.');
                            return dot != std::string::npos && dot > at + 1 && dot + 1 < email.size();
                        }();
    if (!shaped || email.size() > 254) return "Ese e-mail no es válido. Revisalo.";
    return "";
}

std::string IdentityTexts::PasswordProblem(const std::string& password) {
    if (password.empty()) return "Escribí una contraseña.";
    // Not size(), which counts bytes: an ñ takes two in UTF-8.
    const size_t length = engine::Utf8::Length(password);
    if (length < kPasswordMin) return "La contraseña tiene que tener al menos 6 caracteres.";
    if (length > kPasswordMax) return "La contraseña puede tener hasta 128 caracteres.";
    return "";
}

std::string IdentityTexts::ErrorCode(const services::Error& error) {
    const auto colon = error.message.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    const std::string code = error.message.substr(0, colon);
    // Only ASCII letters make a code. "EmailInUse: taken" gives EmailInUse, while "HTTP 400: bad"
    // gives an empty string because of its blank and digits.
    const bool word = std::all_of(code.begin(), code.end(),
                                  [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    return word ? code : "";
}

bool IdentityTexts::NeedsRecentSignIn(const services::IdentityResult& result) {
    return result.outcome == services::IdentityOutcome::Failed &&
           ErrorCode(result.error) == "RequiresRecentLogin";
}

std::string IdentityTexts::ErrorText(const services::IdentityResult& result, Action action) {
    if (result.outcome == services::IdentityOutcome::Cancelled) return "Se canceló. Probá de nuevo.";
    if (result.error.IsTransport()) return "No pudimos conectarnos. Revisá tu conexión y probá de nuevo.";
    const std::string code = ErrorCode(result.error);
    // These two cases must precede the table, whose rows for the same codes ignore the action.
    if (code == "EmailInUse" && action == Action::Link)
        return "Ese e-mail ya tiene una cuenta. Si es tuyo, usá «Ya tengo cuenta». Tu progreso de invitado "
               "sigue igual.";
    if (code == "InvalidCredentials" && action == Action::Reauthenticate)
        return "La contraseña no es correcta.";
    for (const auto& refusal : kRefusals) {
        if (refusal.code == code) return refusal.text;
    }
    // An empty code matches no row, so errors without a code end here too.
    return "Algo salió mal. Probá de nuevo en un rato.";
}

}  // namespace game
