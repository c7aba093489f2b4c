// The display-name gate: raises OnLoadBackend, holds the player while the server is off, and asks a
// player without a name for one through the prompt it shares with the start-up sign-in.
#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/signin/CheckName.h"
#include "game/signin/GlobalInitializer.h"

namespace {

using services::ErrorCode;

// Title data is stored as text, so this builds the JSON and dumps it: "Items" holds a list with a
// single entry that has a Status and a Message.
std::string Status(const std::string& status, const std::string& message = "Volvemos pronto") {
    return nlohmann::json{{"Items", {{{"Status", status}, {"Message", message}}}}}.dump();
}

// Adds the gate, its server pop-up and the user data to the shared sign-in scene, and counts what
// the gate lets through.
class CheckNameTest : public test::SignInFixture {
  protected:
    void SetUp() override {
        SignInFixture::SetUp();
        // The server starts as open. A test that needs another state changes the title data before
        // it runs the check.
        backend.titleData["ServerStatus"] = Status("On");
        // The event is static and outlives the fixture. The scoped connection removes this
        // listener, which captures the fixture, when the fixture is destroyed.
        loads = game::GameEvents::OnLoadBackend.Connect([this] { ++backendLoads; });
    }
    void Build() {
        BuildStart([this] {
            auto* context = engine::GameObject::Create("Singleton");
            context->AddComponent<game::Singleton>();
            userData =
                engine::GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
            auto* popUp = engine::GameObject::Create("ServerOff");
            status = popUp->AddComponent<game::ServerStatusPopUp>();
            status->popUpText =
                engine::GameObject::Create("Texto", popUp->transform())->AddComponent<engine::Text>();
            // Hidden from the start, so finding it active later means that the gate opened it.
            popUp->SetActive(false);
            gate = engine::GameObject::Create("CheckName")->AddComponent<game::CheckName>();
            gate->StatusPopUp = status;
            // The window, the button and the field are the fixture's own, the same three that the
            // start-up sign-in can be given.
            gate->insertNameWindows = window;
            gate->buttonAccept = accept;
            gate->insertName = nameField;
            gate->SuccessLogIn.AddPersistent([this] { ++successes; });
        });
    }

    game::CheckName* gate = nullptr;
    game::ServerStatusPopUp* status = nullptr;
    game::UserData* userData = nullptr;
    int successes = 0;
    int backendLoads = 0;
    engine::ScopedConnection loads;
};

TEST_F(CheckNameTest, ANamedPlayerPassesStraightThrough) {
    Build();
    gate->CheckStatus();
    world.Frames(3);
    EXPECT_EQ(backendLoads, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(PromptShown());
}

TEST_F(CheckNameTest, OnlyAnExactOffStopsThePlayerWithTheMessage) {
    for (const char* s : {"Off", "off"}) {
        SCOPED_TRACE(s);
        backend.titleData["ServerStatus"] = Status(s);
        // The counter belongs to the fixture and would carry over from the pass before. Each pass
        // also builds its own scene with the new status.
        successes = 0;
        Build();
        gate->CheckStatus();
        world.Frames(3);
        // The comparison minds capitals: "Off" opens the pop-up and holds the player, while "off"
        // lets the player through.
        const bool off = std::string(s) == "Off";
        EXPECT_EQ(successes, off ? 0 : 1);
        EXPECT_EQ(status->gameObject()->activeSelf(), off);
        if (off) {
            EXPECT_EQ(status->popUpText->text(), "Volvemos pronto");
        }
    }
}

TEST_F(CheckNameTest, WithoutAServerStatusThePlayerIsNeitherStoppedNorLetThrough) {
    backend.titleData.clear();
    Build();
    gate->CheckStatus();
    world.Frames(3);
    EXPECT_EQ(successes, 0);
    // Had the gate gone on to look at the name, there would have been a second fetch.
    EXPECT_EQ(backend.Count("FetchAccountInfo"), 1u);  // only the OnLoadBackend refresh
}

TEST_F(CheckNameTest, AFailedStatusFetchRunsTheWholeCheckAgainWithAnotherBackendLoad) {
    backend.fetchTitleData.FailOnce({ErrorCode::ServerError, "x", 500});
    Build();
    gate->CheckStatus();
    world.Advance(1);
    // The repeat starts from the beginning and not at the fetch, so the event is raised again: two
    // loads, but a single success.
    EXPECT_EQ(backendLoads, 2);
    EXPECT_EQ(successes, 1);
}

TEST_F(CheckNameTest, TheNameIsCachedAtOnceAndARetrySendsWhatTheFieldHoldsThen) {
    backend.displayName = "";
    backend.setDisplayName.FailOnce({ErrorCode::ServerError, "x", 500});
    // Failure and hold work together: the first call is already bound to fail, but its answer
    // waits for Release. That leaves time to look at the cache and edit the field while the call
    // is pending.
    backend.setDisplayName.Hold();
    Build();
    gate->CheckStatus();
    world.Frames(3);
    ASSERT_TRUE(PromptShown());

    accept->Press();  // empty: nothing sent
    EXPECT_EQ(backend.Count("SetDisplayName"), 0u);

    nameField->SetText("Lucía");
    accept->Press();
    ASSERT_TRUE(userData->Data);
    EXPECT_EQ(userData->Data->TitleDisplayName, "Lucía");  // before the back end answers
    nameField->SetText("Lucía R.");
    backend.Release("SetDisplayName");
    // The hold is lifted so that the repeat is answered straight away.
    backend.setDisplayName.Hold(false);
    world.Advance(1);
    ASSERT_EQ(backend.Count("SetDisplayName"), 2u);
    // The repeat reads the field again and does not resend the text of the first attempt.
    EXPECT_EQ(backend.CallsTo("SetDisplayName")[1].args[0], "Lucía R.");
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(PromptShown());
}

TEST_F(CheckNameTest, OnePressRunsOnlyTheLatestBindingOfTheSharedPrompt) {
    // The account keeps reading as unnamed, so both the sign-in and the gate ask in turn.
    backend.fetchAccountInfo.Succeed(services::AccountInfo{"player-1", "", ""});
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    int initSuccesses = 0;
    Build();
    auto* init = engine::GameObject::Create("GlobalInitializer")->AddComponent<game::GlobalInitializer>();
    init->insertNameWindows = window;
    init->buttonAccept = accept;
    init->insertName = nameField;
    // Success of the sign-in starts the gate, so the two use the prompt one after the other.
    init->SuccessLogIn.AddPersistent([&] {
        ++initSuccesses;
        gate->CheckStatus();
    });
    world.Frames(3);
    ASSERT_TRUE(PromptShown());
    nameField->SetText("Tomás");
    accept->Press();  // the sign-in's SetName
    world.Frames(4);
    EXPECT_EQ(initSuccesses, 1);
    ASSERT_TRUE(PromptShown());  // now bound by the gate
    accept->Press();
    world.Frames(3);
    // One call for each press. Had the sign-in's binding stayed on the button, the second press
    // would have run it as well, giving a third call and a second sign-in success.
    EXPECT_EQ(backend.Count("SetDisplayName"), 2u);
    EXPECT_EQ(initSuccesses, 1);
    EXPECT_EQ(successes, 1);
}

}  // namespace
