// The start scene's wiring against the scripted back end: a returning player lands on Home; a new
// one names themselves and accepts the terms first; a failed sign-in ends in MainMenu, whose button
// starts again.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "game/core/ClientSettings.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/ui/TutorialManager.h"
#include "scenes/SceneRegistry.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/FakePlatformSignIn.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using nlohmann::json;

// Sets up a returning player who has a name and has accepted the terms. A test that needs someone
// else changes the back end before it loads Start, since the flow reads these values as it runs.
class StartFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The platform is fixed so that the sign-in path does not depend on the host; the failed
        // sign-in test counts on the custom id call being the one used.
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        game::ClientSettings::Get().serverUrl = "http://trivia.test/";
        http.Respond("questions",
                     test::FakeHttpTransport::Ok(R"({"questions":[{"question":"¿Capital de Perú?"}]})"));
        engine::Http::SetTransport(&http);
        services::Services::Install({&backend, &analytics, &gameServices, &apple});
        // A stored Terms value lets the player past the terms window. The new-player tests answer
        // with an empty object instead, which brings the window up.
        backend.ServerFunction("GetUserInternalData").Succeed(json{{"Terms", {{"Value", "1"}}}});
        // Title data values are strings that themselves hold JSON, so a test that adds a key has
        // to supply the text and not an object.
        backend.titleData["ServerStatus"] = R"({"Items":[{"Status":"On","Message":""}]})";
        backend.titleData["Terms"] = R"({"Items":[{"Terminos":"Jugá limpio."}]})";
        scenes::SceneRegistry::RegisterAll();
    }
    // The transport is registered by pointer and is a member of the fixture, so it is withdrawn
    // before the fixture is destroyed.
    void TearDown() override { engine::Http::SetTransport(nullptr); }

    std::string Scene() const { return engine::SceneManager::GetActiveScene()->name(); }
    // False both for a hidden object and for one that does not exist in the current scene.
    static bool Shown(const char* name) {
        auto* o = test::UiQuery::FindAny(name);
        return o && o->activeInHierarchy();
    }

    // The world comes last so that it is destroyed first, while the fakes its scenes call are
    // still there.
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::FakeGameServicesSignIn gameServices;
    test::FakeAppleSignIn apple;
    test::FakeHttpTransport http;
    test::World world;
};

// Besides reaching Home, checks that nothing was written on the way: neither the name nor the
// terms may be sent again for a player who has both.
TEST_F(StartFlowTest, AReturningPlayerLandsOnHomeStraightAway) {
    world.LoadScene("Start");
    ASSERT_TRUE(world.RunUntil([&] { return Scene() == "Home"; }, 3));
    EXPECT_FALSE(Shown("InsertName"));
    EXPECT_EQ(backend.Count("SetDisplayName"), 0u);
    EXPECT_EQ(backend.Count("UpdateInternalData"), 0u);
    auto* context = game::Singleton::Instance();
    ASSERT_NE(context, nullptr);
    // Home may appear before the questions have arrived, so the test waits for them and does not
    // check at once.
    ASSERT_TRUE(world.RunUntilReal([&] { return context->DataUser()->questions().size() == 3; }));
    EXPECT_TRUE(context->DataUser()->Data.has_value());
    world.Frames(2);
    EXPECT_TRUE(Shown("Panel 1"));  // the first-time tutorial
}

// The empty display name brings up the name prompt and the empty internal data brings up the
// terms, in that order and both still inside the Start scene.
TEST_F(StartFlowTest, ANewPlayerNamesThemselvesAcceptsTheTermsOnceAndLandsOnHome) {
    backend.displayName = "";
    backend.ServerFunction("GetUserInternalData").Succeed(json::object());
    world.LoadScene("Start");
    world.Frames(5);
    ASSERT_TRUE(Shown("InsertName"));
    const auto* logo = test::UiQuery::FindAny("Logo")->GetComponent<engine::Image>();
    EXPECT_TRUE(logo->sprite);
    EXPECT_EQ(logo->color.a, 1.0f);  // a picture tinted with a clear colour would not show
    test::UiInput input(world);
    input.Type("Nombre (InputField)", "Valentina");
    ASSERT_TRUE(input.Click("Aceptar (Button)"));
    world.Frames(5);
    EXPECT_FALSE(Shown("InsertName"));
    // The count catches a name sent twice, and the stored value below catches a wrong one.
    EXPECT_EQ(backend.Count("SetDisplayName"), 1u);
    EXPECT_EQ(backend.displayName, "Valentina");
    ASSERT_TRUE(Shown("Terminos"));
    EXPECT_EQ(test::UiQuery::FindText("Texto")->text(), "Jugá limpio.");
    EXPECT_EQ(Scene(), "Start");
    ASSERT_TRUE(input.Click("Acepto (Button)"));
    ASSERT_TRUE(world.RunUntil([&] { return Scene() == "Home"; }, 3));
    // Acceptance is written as the number 1 under the Terms key, the key whose presence lets a
    // returning player through.
    EXPECT_EQ(backend.Last("UpdateInternalData")->args[0], (json{{"idKey", "Terms"}, {"idValue", 1}}));
}

// What the prompt says to a name it cannot take, on the start-up path and at the name gate alike:
// an empty or blank name is not sent and says why; the back end's refusal says so once, without a
// retry; Enter sends; a long name stays on one line.
TEST_F(StartFlowTest, TheNamePromptSaysWhyANameIsNotTakenAndEnterSendsIt) {
    backend.displayName = "";
    backend.ServerFunction("GetUserInternalData").Succeed(json::object());
    world.LoadScene("Start");
    world.Frames(5);
    ASSERT_TRUE(Shown("InsertName"));
    test::UiInput input(world);
    // Reads the message only while it is visible, so text left in a hidden label counts as no
    // error.
    auto error = [] {
        return Shown("Error Nombre") ? test::UiQuery::Label("Error Nombre").value_or("") : "";
    };

    // No frame runs between this click and the check: the message for an empty name appears within
    // the click itself.
    ASSERT_TRUE(input.Click("Aceptar (Button)"));
    EXPECT_EQ(error(), "Escribí tu nombre para seguir.");
    // Four blanks get a different message from an empty field, but neither reaches the back end,
    // so the count is still 0 after both attempts.
    ASSERT_TRUE(input.Type("Nombre (InputField)", "    "));
    ASSERT_TRUE(input.Click("Aceptar (Button)"));
    world.Frames(5);
    EXPECT_EQ(error(), "Ese nombre no es válido. Probá con otro.");
    EXPECT_EQ(backend.Count("SetDisplayName"), 0u) << "a blank name is not sent";

    // Only the next call is refused. An automatic retry would therefore succeed and show up as a
    // second call, which is what the count after three seconds rules out.
    backend.setDisplayName.FailOnce(
        {services::ErrorCode::InvalidArgument, "display name is not allowed", 400});
    auto* field = test::UiQuery::FindAny("Nombre (InputField)")->GetComponent<engine::InputField>();
    // Clears the blanks typed above, so the next name starts from an empty field.
    field->SetText("");
    ASSERT_TRUE(input.Type("Nombre (InputField)", "Rechazado"));
    ASSERT_TRUE(input.Click("Aceptar (Button)"));
    world.Advance(3);
    EXPECT_EQ(backend.Count("SetDisplayName"), 1u) << "a refused name is not sent again by itself";
    EXPECT_EQ(error(), "Ese nombre no es válido. Probá con otro.");
    EXPECT_TRUE(Shown("InsertName"));
    EXPECT_EQ(Scene(), "Start") << "a refusal is no lost connection";

    field->SetText("");
    ASSERT_TRUE(input.Type("Nombre (InputField)", "Maximiliano Wenceslao Gu"));
    EXPECT_EQ(field->textComponent->layout().lines.size(), 1u) << "the name stays on one line";
    // One line alone could still run past the edge of the field, so the width of this 24-character
    // name is compared with the field as well.
    EXPECT_LE(field->textComponent->layout().preferredWidth, field->textComponent->transform()->rect().width);
    input.PressKey(engine::KeyCode::Return);
    world.Frames(5);
    // Two calls in all: the refused one and the one sent by Enter.
    EXPECT_EQ(backend.Count("SetDisplayName"), 2u);
    EXPECT_EQ(backend.displayName, "Maximiliano Wenceslao Gu");
    EXPECT_FALSE(Shown("InsertName"));
    EXPECT_TRUE(Shown("Terminos"));
}

TEST_F(StartFlowTest, TheNamePromptRisesAboveTheOnScreenKeyboardWhileTyping) {
    backend.displayName = "";
    world.LoadScene("Start");
    world.Frames(5);
    ASSERT_TRUE(Shown("InsertName"));
    // The resting position is taken before the keyboard appears, as the reference for both the
    // keyboard height and the final check.
    const auto before = test::UiInput::ScreenCenter("Nombre (InputField)");
    ASSERT_TRUE(before);
    // A keyboard taller than the field's place on screen.
    const float keyboardTop = before->y + 100;
    // The keyboard covers the screen from y 0 up to keyboardTop. With the field's centre at 900,
    // for example, it would reach 1000, so the field must end above 1000 and keep its x.
    engine::TouchScreenKeyboard::Simulate(true, {0, 0, 1080, keyboardTop});
    test::UiInput input(world);
    input.Type("Nombre (InputField)", "Valentina");
    world.Frames(2);
    const auto lifted = test::UiInput::ScreenCenter("Nombre (InputField)");
    ASSERT_TRUE(lifted);
    EXPECT_GT(lifted->y, keyboardTop);
    EXPECT_FLOAT_EQ(lifted->x, before->x);
}

TEST_F(StartFlowTest, AFailedSignInShowsMainMenuWhoseButtonStartsAgain) {
    // Fails the first sign-in only; the one started by the retry button gets the normal answer.
    backend.signInWithCustomId.FailOnce({services::ErrorCode::ConnectionFailed, "refused", 0});
    world.LoadScene("Start");
    ASSERT_TRUE(world.RunUntil([&] { return Scene() == "MainMenu"; }, 3));
    EXPECT_TRUE(world.LogContains("Login failed"));
    // Looks the label up on every call, because MainMenu is loaded a second time below and a kept
    // pointer would belong to the earlier scene.
    const auto message = [] { return test::UiQuery::FindText("Mensaje")->text(); };
    EXPECT_EQ(message().find("a salvo"), std::string::npos) << "a new player has no progress to keep";
    test::UiInput input(world);
    ASSERT_TRUE(input.Click("Reintentar (Button)"));
    // The start loads behind the Loading screen, which hides the message card.
    EXPECT_TRUE(Shown("Pantalla Cargando"));
    EXPECT_FALSE(Shown("Tarjeta"));
    ASSERT_TRUE(world.RunUntil([&] { return Scene() == "Home"; }, 3));
    // One failed call and one from the button. A third would mean that the flow also retries by
    // itself.
    EXPECT_EQ(backend.Count("SignInWithCustomId"), 2u);
    // The tutorial flag is what the message goes by: once it is set, the same screen tells the
    // player that their progress is kept.
    game::prefs::Set(game::prefs::kTutorialSeen, 1);  // has been in the game
    world.LoadScene("MainMenu");
    world.Frames(1);
    EXPECT_NE(message().find("Tu progreso está a salvo"), std::string::npos);
}

TEST_F(StartFlowTest, HomeOffersTheUpdateTheTutorialAndTheHowToPlayWindow) {
    // Version 99.0 on both platforms stands for a release newer than the running one, which is
    // what makes the update window appear.
    backend.titleData["GameVersion"] =
        R"({"Items":[{"AndroidVersion":"99.0","iOSVersion":"99.0","PopupTitle":"¡Nueva versión!","PopupDesc":"Bajala ya"}]})";
    backend.titleData["InfoTrivolta"] =
        R"({"Items":[{"Descripcion":"Diez preguntas","Info":"Cinco tickets"}]})";
    world.LoadScene("Start");
    ASSERT_TRUE(world.RunUntil([&] { return Scene() == "Home"; }, 3));
    world.Advance(0.5);
    EXPECT_TRUE(Shown("UpdateApp"));
    // The flag is already set while the window is still open, so it records that the window was
    // shown, not that it was closed.
    EXPECT_EQ(game::prefs::Get(game::prefs::kHowsToPlay), 1);
    EXPECT_EQ(test::UiQuery::Label("Descripcion"), std::optional<std::string>("Diez preguntas"));
    EXPECT_TRUE(Shown("Info")) << "the how-to-play window opens by itself the first time";
    test::UiQuery::FindAny("Cerrar (Button)")->GetComponent<engine::Button>()->Press();
    world.Advance(0.5);
    EXPECT_FALSE(Shown("Info"));
    EXPECT_EQ(test::UiQuery::Label("Titulo Inicio"), std::optional<std::string>("Trivolta"));
    ASSERT_TRUE(Shown("Panel 1"));

    // Page through the tutorial with its own buttons, then leave it.
    game::TutorialManager* tutorial =
        test::UiQuery::FindAny("Tutorial")->GetComponent<game::TutorialManager>();
    // Guards the fixed indexes below. Panels count from 0 in the list but from 1 in their names,
    // so index 1 is Panel 2.
    ASSERT_GE(tutorial->tutorialPanels.size(), 3u);
    game::TutorialManager::FindButtonInPanel(tutorial->tutorialPanels[0], game::TutorialManager::kNextButton)
        ->Press();
    EXPECT_TRUE(Shown("Panel 2"));
    world.Advance(0.2);
    game::TutorialManager::FindButtonInPanel(tutorial->tutorialPanels[1], game::TutorialManager::kExitButton)
        ->Press();
    // Leaving from the second panel closes the whole tutorial, without paging through the rest.
    EXPECT_FALSE(Shown("Tutorial"));

    // The flag set earlier only holds back the automatic opening; the help button still brings the
    // window up.
    auto* help = test::UiQuery::FindAny("Ayuda (Button)")->GetComponent<engine::Button>();
    help->Press();
    world.Advance(0.5);
    EXPECT_TRUE(Shown("Info"));
}

}  // namespace
