// The identity in Home's settings, over the scripted identity provider: who is signed in, the
// checks of the fields, the link of an e-mail to a guest (a taken one refused, the guest kept), the
// e-mail sign-in, a change that needs the password again, the reset mail and the deletion.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputField.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeIdentityProvider.h"
#include "support/FakePlatformSignIn.h"
#include "support/HomeScene.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using services::IdentityOutcome;

// False both for a name that is not found and for an object hidden by itself or by a parent.
bool Shown(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
}

// Builds a failed result whose message starts with the code, as in "EmailInUse: refused"; the
// status travels beside it. The screens must turn these into their own Spanish wording.
services::IdentityResult Refusal(const std::string& code, int status) {
    return {IdentityOutcome::Failed, {services::ErrorCode::HttpStatus, code + ": refused", status}};
}

// Has neither an e-mail nor the password provider, which is what sends the deletion down the Apple
// path instead of to the password form.
services::IdentityUser AppleUser(const std::string& id) {
    services::IdentityUser user;
    user.userId = id;
    user.anonymous = false;
    user.providers = {services::AppleIdCredential::kProviderId};
    return user;
}

// A signed-in user whose sole provider is "password", so the screens can ask for that password
// again.
services::IdentityUser EmailUser(const std::string& id, const std::string& email) {
    services::IdentityUser user;
    user.userId = id;
    user.email = email;
    user.anonymous = false;
    user.providers = {"password"};
    return user;
}

// Each test calls Start itself, since who is signed in has to be settled before Home is built. The
// fakes are members, so a test can script the provider's next answer, run some frames and then
// read both the labels and the recorded calls.
class IdentitySettingsScreens : public ::testing::Test {
  protected:
    // Leaves the settings pop-up open over Home. An empty optional would mean that nobody is
    // signed in.
    void Start(std::optional<services::IdentityUser> user) {
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        provider.user = std::move(user);
        services::Services s;
        s.gameBackend = &backend;
        s.analytics = &analytics;
        s.identityProvider = &provider;
        s.appleSignIn = &apple;
        services::Services::Install(s);
        scenes::SceneRegistry::RegisterAll();
        test::LoadHomeOfAna(world);
        world.Frames(10);
        ASSERT_TRUE(ui.Click("Ajustes (Button)"));
        world.Advance(0.5);
    }
    // Goes one level deeper, from the settings to the account card; Start must have run first.
    void OpenAccount() {
        ASSERT_TRUE(ui.Click("Administrar (Button)"));
        world.Advance(0.5);
        ASSERT_TRUE(Shown("Cuenta de Juego"));
    }
    // Runs before the members are destroyed, so the installed services no longer point at the
    // fakes once these are gone.
    void TearDown() override { services::Services::Install({}); }

    // Sets the text directly instead of typing it, which replaces whatever the field held. The
    // named field has to exist at that moment, so its form must have been opened first.
    static void Fill(const char* field, const std::string& text) {
        GameObject::Find(field)->GetComponent<engine::InputField>()->SetText(text);
    }
    static std::string Label(const char* name) { return test::UiQuery::Label(name).value_or("<none>"); }

    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::FakeIdentityProvider provider;
    test::FakeAppleSignIn apple;
    test::World world;
    test::UiInput ui{world};
};

TEST_F(IdentitySettingsScreens, AGuestLinksAnEmailAfterTheChecksAndATakenOneLeavesTheGuestAsItWas) {
    Start(test::FakeIdentityProvider::Guest("u1"));
    EXPECT_EQ(Label("Resumen"), "Invitado (sin e-mail)");
    OpenAccount();
    EXPECT_EQ(Label("Tipo"), "Jugás como invitado");
    EXPECT_FALSE(Shown("Cerrar Sesion (Button)"));
    ASSERT_TRUE(ui.Click("Vincular Email (Button)"));

    struct Case {
        const char *email, *password, *repeat, *message;
    };
    // Each row gets past the checks of the rows before it and fails the next one: no address, an
    // address without a proper domain, a password of 5 characters where 6 are needed, and a repeat
    // that differs. The first row leaves everything empty, so it also fixes that the address is
    // checked first.
    for (const Case& c :
         {Case{"", "", "", "Escribí tu e-mail."},
          Case{"ana@example", "secreto1", "secreto1", "Ese e-mail no es válido. Revisalo."},
          Case{"ana@example.com", "corta", "corta", "La contraseña tiene que tener al menos 6 caracteres."},
          Case{"ana@example.com", "secreto1", "secreto2", "Las contraseñas no coinciden."}}) {
        Fill("Email Vincular", c.email);
        Fill("Contraseña Vincular", c.password);
        Fill("Repetir Vincular", c.repeat);
        ASSERT_TRUE(ui.Click("Vincular (Button)"));
        EXPECT_EQ(Label("Mensaje Cuenta"), c.message) << c.email << " / " << c.password;
    }
    // All four refusals came from the form itself; nothing was sent to the provider.
    EXPECT_TRUE(provider.calls.empty());

    // The last row left a valid address and password in place, so mending the repeat is enough to
    // make the form complete.
    Fill("Repetir Vincular", "secreto1");
    provider.nextResult = Refusal("EmailInUse", 409);
    ASSERT_TRUE(ui.Click("Vincular (Button)"));
    // Checked before any frame has run, while the answer cannot have been taken up yet; two frames
    // later the sign must be gone.
    EXPECT_TRUE(Shown("Esperando"));  // while the request is out
    world.Frames(2);
    EXPECT_FALSE(Shown("Esperando"));
    EXPECT_NE(Label("Mensaje Cuenta").find("Ese e-mail ya tiene una cuenta"), std::string::npos);
    // A refused link must leave the guest identity alone: still anonymous and still the same id,
    // with the form open for another try.
    EXPECT_TRUE(provider.user->anonymous);
    EXPECT_EQ(provider.user->userId, "u1");
    EXPECT_TRUE(Shown("Vincular (Button)"));

    provider.nextResult = {IdentityOutcome::Succeeded, {}};
    // Nothing is filled in again: the refusal must have left the fields as they were.
    ASSERT_TRUE(ui.Click("Vincular (Button)"));
    world.Frames(2);
    EXPECT_EQ(Label("Aviso"), "¡Listo! Tu progreso quedó guardado con tu e-mail.");
    EXPECT_EQ(Label("Tipo"), "Cuenta: E-mail");
    EXPECT_EQ(Label("Email"), "ana@example.com");
    EXPECT_TRUE(Shown("Cambiar Email (Button)"));
    EXPECT_FALSE(Shown("Vincular Email (Button)"));
    ASSERT_TRUE(ui.Click("Volver Ajustes (Button)"));
    world.Advance(0.5);
    // The summary in the settings read "Invitado" at the start, so it has to be refreshed on the
    // way back.
    EXPECT_EQ(Label("Resumen"), "E-mail · ana@example.com");
}

TEST_F(IdentitySettingsScreens, ASecondDeviceSignsInWithTheEmailAndAWrongPasswordIsSaidPlainly) {
    Start(test::FakeIdentityProvider::Guest("u1"));
    OpenAccount();
    ASSERT_TRUE(ui.Click("Ya Tengo Cuenta Identidad (Button)"));
    // The blanks around the address must not trip the form's own check: the message expected below
    // is the one for the provider's refusal.
    Fill("Email Ingresar", " ana@example.com ");
    Fill("Contraseña Ingresar", "mala");
    provider.nextResult = Refusal("InvalidCredentials", 401);
    ASSERT_TRUE(ui.Click("Ingresar Identidad (Button)"));
    world.Frames(2);
    EXPECT_EQ(Label("Mensaje Cuenta"), "El e-mail o la contraseña no son correctos.");
    // A failed sign-in keeps the guest who was there.
    EXPECT_EQ(provider.user->userId, "u1");

    provider.nextResult = {IdentityOutcome::Succeeded, {}};
    // The user the provider is to hold after the next success. Its id differs from the guest's
    // "u1", so the check below tells a real switch from a mere message.
    provider.nextUser = EmailUser("u9", "ana@example.com");
    Fill("Contraseña Ingresar", "secreto1");
    ASSERT_TRUE(ui.Click("Ingresar Identidad (Button)"));
    world.Frames(2);
    EXPECT_EQ(provider.user->userId, "u9");
    EXPECT_EQ(Label("Aviso"), "Iniciaste sesión como ana@example.com.");
    EXPECT_EQ(Label("Tipo"), "Cuenta: E-mail");
    // Changing the user happens in place, without leaving Home for another scene.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Home");
}

TEST_F(IdentitySettingsScreens, AChangeThatNeedsARecentSignInAsksForThePasswordAndIsMadeAgain) {
    Start(EmailUser("u2", "ana@example.com"));
    OpenAccount();
    ASSERT_TRUE(ui.Click("Cambiar Email (Button)"));
    // Differs from the present address in case alone and must count as the same one. The message
    // is read without running a frame, so it is the form's own answer.
    Fill("Email Nuevo", "ANA@example.com");
    ASSERT_TRUE(ui.Click("Guardar Email (Button)"));
    EXPECT_EQ(Label("Mensaje Cuenta"), "Ese ya es tu e-mail.");

    Fill("Email Nuevo", "nueva@example.com");
    // The refusal that must not end in an error message: it leads to the password form, with the
    // wanted change kept for later.
    provider.nextResult = Refusal("RequiresRecentLogin", 401);
    ASSERT_TRUE(ui.Click("Guardar Email (Button)"));
    world.Frames(2);
    ASSERT_TRUE(Shown("Contraseña Actual"));
    EXPECT_EQ(Label("Motivo"), "Por seguridad, confirmá tu contraseña actual para hacer este cambio.");

    // A wrong password keeps the form open, as the next attempt fills the same field without
    // opening anything.
    provider.nextResult = Refusal("InvalidCredentials", 401);
    Fill("Contraseña Actual", "mala");
    ASSERT_TRUE(ui.Click("Confirmar Contraseña (Button)"));
    world.Frames(2);
    EXPECT_EQ(Label("Mensaje Cuenta"), "La contraseña no es correcta.");

    provider.nextResult = {IdentityOutcome::Succeeded, {}};
    // Drops the earlier attempts, so that the exact list below holds just what this confirmation
    // sends.
    provider.calls.clear();
    Fill("Contraseña Actual", "buena1");
    ASSERT_TRUE(ui.Click("Confirmar Contraseña (Button)"));
    // Two requests follow one another here, hence more frames than for a single one.
    world.Frames(4);
    // The order matters: the password is confirmed with the old address, and then the change is
    // repeated with the new one, which the player did not type again.
    EXPECT_EQ(provider.calls, (std::vector<std::string>{"ReauthenticateWithEmail:ana@example.com",
                                                        "ChangeAccountEmail:nueva@example.com"}));
    EXPECT_EQ(Label("Aviso"), "Listo: tu e-mail ahora es nueva@example.com.");
    EXPECT_EQ(Label("Email"), "nueva@example.com");
}

TEST_F(IdentitySettingsScreens, TheResetMailGoesToTheSignedInEmailAndDeletingAsksThePasswordThenConfirms) {
    Start(EmailUser("u2", "ana@example.com"));
    OpenAccount();
    ASSERT_TRUE(ui.Click("Restablecer Contraseña (Button)"));
    ASSERT_TRUE(ui.Click("Enviar Mail (Button)"));
    world.Frames(2);
    // No address was typed; it is taken from the signed-in user.
    EXPECT_EQ(provider.calls.back(), "SendPasswordReset:ana@example.com");
    EXPECT_NE(Label("Aviso").find("te va a llegar un mail"), std::string::npos);

    ASSERT_TRUE(ui.Click("Eliminar Identidad (Button)"));
    EXPECT_EQ(Label("Motivo"), "Para eliminar tu cuenta, confirmá tu contraseña.");
    Fill("Contraseña Actual", "secreto1");
    ASSERT_TRUE(ui.Click("Confirmar Contraseña (Button)"));
    world.Frames(2);
    ASSERT_TRUE(Shown("Confirmacion"));
    EXPECT_NE(Label("Confirmacion").find("¿Eliminar tu cuenta de juego?"), std::string::npos);
    // The right password leads only to the question; the deletion itself waits for the second
    // confirmation.
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "DeleteSignedInUser"), 0);
    ASSERT_TRUE(ui.Click("Confirmar (Button)"));
    EXPECT_TRUE(Shown("Eliminando"));
    world.Frames(3);
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "DeleteSignedInUser"), 1);
    // Once deleted, the provider holds no user, and the app asks to quit instead of going on
    // without one.
    EXPECT_FALSE(provider.user.has_value());
    EXPECT_TRUE(engine::Application::quitRequested());
}

// An Apple-only user has no password to confirm: signing in with Apple again is the recent sign-in
// the deletion needs. Refused by Apple, nothing is deleted and the game stays; allowed, the deletion
// is confirmed as any other.
TEST_F(IdentitySettingsScreens, AnAppleUserConfirmsTheDeletionBySigningInWithAppleAgain) {
    Start(AppleUser("apple-1"));
    // The same id as the signed-in user, so signing in again confirms that user and does not
    // switch to another.
    provider.nextUser = AppleUser("apple-1");
    OpenAccount();
    // Matches by prefix, since the recorded call goes on after the colon; rfind with position 0
    // looks only at the start of the string.
    const auto appleSignIns = [this] {
        return std::count_if(provider.calls.begin(), provider.calls.end(), [](const std::string& call) {
            return call.rfind("SignInWithAppleCredential:", 0) == 0;
        });
    };

    // Both the quick and the interactive attempt fail, so no credential is obtained at all.
    apple.quickAnswers = {test::FakeAppleSignIn::Failure()};
    apple.interactiveAnswers = {test::FakeAppleSignIn::Failure("the player said no")};
    ASSERT_TRUE(ui.Click("Eliminar Identidad (Button)"));
    world.Frames(6);
    // Without a credential the provider is not even asked, and the confirmation stays away.
    EXPECT_EQ(appleSignIns(), 0);
    EXPECT_EQ(Label("Mensaje Cuenta"), "Se canceló. Probá de nuevo.");
    EXPECT_FALSE(Shown("Confirmacion"));
    EXPECT_FALSE(engine::Application::quitRequested());

    // This time the quick attempt yields a credential, which must reach the provider exactly once.
    apple.quickAnswers = {test::FakeAppleSignIn::Credential("apple-token")};
    ASSERT_TRUE(ui.Click("Eliminar Identidad (Button)"));
    world.Frames(6);
    EXPECT_EQ(appleSignIns(), 1);
    ASSERT_TRUE(Shown("Confirmacion"));
    // As with a password, a fresh sign-in alone deletes nothing.
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "DeleteSignedInUser"), 0);
    ASSERT_TRUE(ui.Click("Confirmar (Button)"));
    world.Frames(3);
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "DeleteSignedInUser"), 1);
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
