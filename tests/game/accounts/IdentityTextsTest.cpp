// What the player reads about the identity: the kind of sign-in, the checks of typed fields and the
// provider's refusals in Spanish.
#include <gtest/gtest.h>

#include "game/accounts/IdentityTexts.h"

namespace {

using game::IdentityKind;
using game::IdentityTexts;

// Each row is checked twice, from provider list to kind and from kind to caption, so a new kind
// needs both values in its row.
TEST(IdentityTexts, TheKindComesFromTheProvidersOfTheUser) {
    struct Case {
        std::vector<std::string> providers;
        IdentityKind kind;
        const char* caption;
    };
    for (const Case& c :
         {Case{{}, IdentityKind::Guest, "Invitado"}, Case{{"password"}, IdentityKind::Email, "E-mail"},
          Case{{"apple.com"}, IdentityKind::Apple, "Apple"},
          Case{{"apple.com", "password"}, IdentityKind::EmailAndApple, "E-mail y Apple"}}) {
        services::IdentityUser user;
        user.providers = c.providers;
        EXPECT_EQ(IdentityTexts::KindOf(user), c.kind);
        EXPECT_EQ(IdentityTexts::KindCaption(c.kind), c.caption);
    }
    // No user at all is None, while a user with an empty provider list is Guest; the two must not
    // be merged.
    EXPECT_EQ(IdentityTexts::KindOf(std::nullopt), IdentityKind::None);
}

TEST(IdentityTexts, FieldsAreJudgedByTheProvidersOwnRules) {
    // Spaces around an address are tolerated, but the bad list shows that one inside it is
    // refused.
    for (const char* good : {"ana@example.com", " ana@example.com ", "a.b+c@sub.example.com.ar"})
        EXPECT_EQ(IdentityTexts::EmailProblem(good), "") << good;
    for (const char* bad :
         {"ana", "ana@example", "@example.com", "ana@@example.com", "ana @example.com", "ana@.com"})
        EXPECT_EQ(IdentityTexts::EmailProblem(bad), "Ese e-mail no es válido. Revisalo.") << bad;
    // Blanks alone count as an empty field and get the request to type, not the message for a
    // malformed address.
    EXPECT_EQ(IdentityTexts::EmailProblem("  "), "Escribí tu e-mail.");
    // Five characters but seven bytes in UTF-8, since ñ and ú take two each; a byte count would
    // let it past the minimum of six.
    EXPECT_EQ(IdentityTexts::PasswordProblem("ñandú"),
              "La contraseña tiene que tener al menos 6 caracteres.");
    EXPECT_EQ(IdentityTexts::PasswordProblem("ñandú1"), "");  // characters, not bytes
    // One character over the limit of 128.
    EXPECT_EQ(IdentityTexts::PasswordProblem(std::string(129, 'a')),
              "La contraseña puede tener hasta 128 caracteres.");
}

TEST(IdentityTexts, RefusalsReadAsWhatToDo) {
    using Action = IdentityTexts::Action;
    // Every refusal built here carries status 409, so the differing texts below can come only from
    // the message, the error code or the action.
    auto refused = [](const std::string& message,
                      services::ErrorCode code = services::ErrorCode::HttpStatus) {
        return services::IdentityResult{services::IdentityOutcome::Failed, {code, message, 409}};
    };
    // The same refusal reads differently by action: linking mentions the guest progress, changing
    // the e-mail does not.
    EXPECT_NE(
        IdentityTexts::ErrorText(refused("EmailInUse: taken"), Action::Link).find("Tu progreso de invitado"),
        std::string::npos);
    EXPECT_EQ(IdentityTexts::ErrorText(refused("EmailInUse: taken"), Action::ChangeEmail),
              "Ese e-mail ya está en uso por otra cuenta.");
    EXPECT_EQ(IdentityTexts::ErrorText(refused("InvalidCredentials: no"), Action::Reauthenticate),
              "La contraseña no es correcta.");
    // The error code decides here, as the message holds no known error name.
    EXPECT_EQ(
        IdentityTexts::ErrorText(refused("refused", services::ErrorCode::ConnectionFailed), Action::SignIn),
        "No pudimos conectarnos. Revisá tu conexión y probá de nuevo.");
    // A message without a recognised name falls back to the general text, and the server's own
    // words are not shown.
    EXPECT_EQ(IdentityTexts::ErrorText(refused("the server broke: badly"), Action::SignIn),
              "Algo salió mal. Probá de nuevo en un rato.");
    EXPECT_TRUE(IdentityTexts::NeedsRecentSignIn(refused("RequiresRecentLogin: sign in again")));
    EXPECT_FALSE(IdentityTexts::NeedsRecentSignIn(refused("InvalidCredentials: no")));
}

}  // namespace
