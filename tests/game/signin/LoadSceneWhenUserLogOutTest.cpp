// The sign-out gate: the entry scene whenever nobody is signed in, and the sign-out and the
// deletion of the identity, each asked through the confirmation window.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/save/SaveInDatabase.h"
#include "game/signin/LoadSceneWhenUserLogOut.h"
#include "game/widgets/ConfirmationWindow.h"
#include "services/Services.h"
#include "support/FakeIdentityProvider.h"
#include "support/World.h"

namespace {

using engine::GameObject;

// Checks the gate that sends the player to the entry scene when nobody is signed in, and its
// sign-out and account deletion. LoadGame builds a game scene with the gate wired to a
// confirmation window, while a fake identity provider holds the user and records the calls. A test
// changes the provider before LoadGame to alter what the gate finds on entering, or presses the
// gate's actions afterwards and answers the window. Held replies let the deletion be watched
// before its answer comes.
class SignOutGate : public ::testing::Test {
  protected:
    void SetUp() override {
        services::Services s;
        s.identityProvider = &provider;
        services::Services::Install(s);
        // The gate loads this scene by name, so it has to be registered before any test can leave
        // the game scene.
        engine::SceneManager::Register("Entrada", [](engine::Scene&) {});
        provider.user = test::FakeIdentityProvider::Guest("u1");
    }
    // Runs before the members are destroyed, so the global services never keep a pointer to a dead
    // provider.
    void TearDown() override { services::Services::Install({}); }

    void LoadGame() {
        world.Load(
            [this](engine::Scene&) {
                auto* window = GameObject::Create("Confirmacion");
                confirm = window->AddComponent<game::ConfirmationWindow>();
                // Starts hidden, so finding it active later proves that the gate opened it.
                window->SetActive(false);
                gate = GameObject::Create("Salida")->AddComponent<game::LoadSceneWhenUserLogOut>();
                gate->sceneToLoad = "Entrada";
                gate->confirmationWindow = confirm;
                gate->logOutTitle = "¿Cerrar sesión?";
            },
            "Juego");
        world.Frames(2);
    }
    [[nodiscard]] std::string Scene() const { return engine::SceneManager::GetActiveScene()->name(); }

    // Declared before the world and so destroyed after it: components torn down with the world can
    // still reach the provider.
    test::FakeIdentityProvider provider;
    test::World world;
    game::ConfirmationWindow* confirm = nullptr;
    game::LoadSceneWhenUserLogOut* gate = nullptr;
};

TEST_F(SignOutGate, AScenePastTheStartEnteredWithNobodySignedInIsLeftAtOnce) {
    // Cleared before the scene loads, so the gate meets the missing user on its first frames.
    provider.user.reset();
    LoadGame();
    EXPECT_EQ(Scene(), "Entrada");
}

TEST_F(SignOutGate, TheSignOutIsAskedFirstAndThenLeadsToTheEntryScene) {
    LoadGame();
    ASSERT_NE(game::SaveInDatabase::Instance(), nullptr);  // an open save, to be closed
    gate->LogOutButton();
    EXPECT_TRUE(confirm->gameObject()->activeSelf());
    confirm->Cancel();  // "no": nothing happens, and a later "yes" does not sign out twice
    world.Frames(2);
    EXPECT_TRUE(provider.user.has_value());
    EXPECT_EQ(Scene(), "Juego");

    gate->LogOutButton();
    confirm->ConfirmAction();
    world.Frames(2);
    // Exactly one, although the question was asked twice: an action left over from the cancelled
    // round would make it two.
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "SignOutUser"), 1);
    EXPECT_FALSE(game::SaveInDatabase::HasInstance());
    EXPECT_EQ(Scene(), "Entrada");
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(SignOutGate, DeletingSendsTheRequestSignsOutAndQuitsOnceItIsOnItsWay) {
    LoadGame();
    // The provider keeps its replies in held until the test runs them, which separates sending the
    // deletion from its answer.
    provider.holdReplies = true;
    gate->LogOutAndDelete();
    confirm->ConfirmAction();
    // Checked with no frame in between: the deletion goes out first, while there is still a user
    // to delete, and the sign-out follows without waiting for the reply.
    ASSERT_EQ(provider.calls, (std::vector<std::string>{"DeleteSignedInUser", "SignOutUser"}));
    world.Frames(3);
    // Signed out but not sent to the entry scene: the client is about to close.
    EXPECT_EQ(Scene(), "Juego");
    EXPECT_FALSE(engine::Application::quitRequested());
    // Delivers the deletion's answer, and that is what releases the quit.
    provider.held.front()();
    world.Frames(2);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SignOutGate, ADeletionThatNeverAnswersStillEndsInAQuit) {
    LoadGame();
    provider.holdReplies = true;
    // Goes straight to the deletion, with no window to confirm.
    gate->LogOutDelete();
    // Stops 0.5 before the limit; the next step of 1 ends 0.5 past it, so the quit is pinned to
    // the wait itself.
    world.Advance(game::LoadSceneWhenUserLogOut::kDeleteSendWait - 0.5);
    EXPECT_FALSE(engine::Application::quitRequested());
    world.Advance(1);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SignOutGate, WithoutAnIdentityProviderTheGateStaysOutOfTheWay) {
    // Replaces what SetUp installed, leaving the provider null. No provider must not be read as
    // nobody signed in, or the game scene would be left at once.
    services::Services::Install({});
    LoadGame();
    gate->LogOut();
    world.Frames(2);
    EXPECT_EQ(Scene(), "Juego");
}

}  // namespace
