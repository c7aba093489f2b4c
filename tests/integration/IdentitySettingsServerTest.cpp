// The identity pages of Home's settings against the real server in process, over real HTTP: a
// guest's link refused for a taken e-mail and then made, the reset mail written to the outbox with
// a one-use page that sets a new password, the sign-out, and the sign-in with the new password that
// finds the same user. Android's layout, where nobody signed in is a state of Home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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
#include "services/identity/HttpIdentityProvider.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/HomeScene.h"
#include "support/TestServer.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::GameObject;

bool Shown(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
}
void Fill(const char* field, const std::string& text) {
    GameObject::Find(field)->GetComponent<engine::InputField>()->SetText(text);
}
std::string Label(const char* name) {
    return test::UiQuery::Label(name).value_or("<none>");
}

// The one mail in the server's outbox, whole.
std::string OnlyMail(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> mails;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".eml") mails.push_back(entry.path());
    if (mails.size() != 1) return "";
    std::ifstream in(mails.front());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class IdentitySettingsServer : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        services::Services s;
        s.gameBackend = &backend;
        s.analytics = &analytics;
        s.identityProvider = &identity;
        services::Services::Install(s);
        scenes::SceneRegistry::RegisterAll();
        // The start is where a sign-in from nobody goes to open the save; here it is only a mark.
        engine::SceneManager::Register("Start", [](engine::Scene&) {});
    }
    void TearDown() override { services::Services::Install({}); }

    void Home() {
        test::LoadHomeOfAna(world);
        world.Frames(10);
        ASSERT_TRUE(ui.Click("Ajustes (Button)"));
        world.Advance(0.5);
        ASSERT_TRUE(ui.Click("Administrar (Button)"));
        world.Advance(0.5);
    }
    // Presses the button and waits for the answer of the server.
    void Send(const char* button) {
        ASSERT_TRUE(ui.Click(button));
        ASSERT_TRUE(world.RunUntilReal([] { return !Shown("Esperando"); }, 20.0)) << button;
    }

    test::TestServer server;
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    services::HttpIdentityProvider identity{server.baseUrl()};
    test::World world;
    test::UiInput ui{world};
};

TEST_F(IdentitySettingsServer, AGuestLinksAnEmailResetsItsPasswordByMailAndSignsInAgainAsItself) {
    bool guest = false;
    identity.SignInAsGuest([&](const services::IdentityResult& r) { guest = r.ok(); });
    ASSERT_TRUE(world.RunUntilReal([&] { return guest; }, 20.0));
    const std::string uid = identity.SignedInUser()->userId;
    ASSERT_EQ(server.Post("/identity/v1/signUp", {{"email", "ocupado@example.com"}, {"password", "secreto1"}})
                  .status,
              200);
    Home();
    ASSERT_EQ(Label("Tipo"), "Jugás como invitado");

    ASSERT_TRUE(ui.Click("Vincular Email (Button)"));
    Fill("Email Vincular", "ocupado@example.com");
    Fill("Contraseña Vincular", "secreto1");
    Fill("Repetir Vincular", "secreto1");
    Send("Vincular (Button)");
    EXPECT_NE(Label("Mensaje Cuenta").find("Ese e-mail ya tiene una cuenta"), std::string::npos);
    EXPECT_TRUE(identity.SignedInUser()->anonymous);
    Fill("Email Vincular", "ana@example.com");
    Send("Vincular (Button)");
    EXPECT_EQ(Label("Tipo"), "Cuenta: E-mail");
    EXPECT_EQ(identity.SignedInUser()->userId, uid);
    EXPECT_EQ(identity.SignedInUser()->email, "ana@example.com");

    ASSERT_TRUE(ui.Click("Restablecer Contraseña (Button)"));
    Send("Enviar Mail (Button)");
    EXPECT_NE(Label("Aviso").find("te va a llegar un mail"), std::string::npos);
    const std::string mail = OnlyMail(server.dir());
    std::smatch link;
    ASSERT_TRUE(std::regex_search(mail, link, std::regex("/identity/reset\\?token=([0-9a-f]{64})"))) << mail;
    EXPECT_NE(mail.find("To: <ana@example.com>"), std::string::npos);
    EXPECT_EQ(server.Get(link[0].str()).status, 200);  // the page with the form
    EXPECT_EQ(
        server.Post("/identity/v1/resetPassword", {{"token", link[1].str()}, {"newPassword", "nueva123"}})
            .status,
        200);
    EXPECT_EQ(server.Get(link[0].str()).status, 410);  // one use

    ASSERT_TRUE(ui.Click("Cerrar Sesion (Button)"));
    ASSERT_TRUE(ui.Click("Confirmar (Button)"));
    world.Frames(2);
    EXPECT_FALSE(identity.SignedInUser().has_value());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_EQ(Label("Tipo"), "No iniciaste sesión");

    ASSERT_TRUE(ui.Click("Iniciar Sesion Sin Sesion (Button)"));
    Fill("Email Ingresar", "ana@example.com");
    Fill("Contraseña Ingresar", "secreto1");  // the old one no longer works
    Send("Ingresar Identidad (Button)");
    EXPECT_EQ(Label("Mensaje Cuenta"), "El e-mail o la contraseña no son correctos.");
    Fill("Contraseña Ingresar", "nueva123");
    Send("Ingresar Identidad (Button)");
    ASSERT_TRUE(identity.SignedInUser().has_value());
    EXPECT_EQ(identity.SignedInUser()->userId, uid);
    world.Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Start");  // to open the save there
}

}  // namespace
