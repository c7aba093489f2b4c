// The terms check before the game and the acceptance.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/TermOfServicesPopUp.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

namespace {

using nlohmann::json;

// Runs the terms check against a fake backend and records which of the two outcomes fires: "start"
// lets the player in, "show" asks for acceptance.
class TermsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The backend is installed before the scene loads, so it is in place by the time the
        // component exists.
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        world.Load([this](engine::Scene&) {
            auto* go = engine::GameObject::Create("Terms");
            terms = go->AddComponent<game::TermOfServicesPopUp>();
            terms->termsFullText =
                engine::GameObject::Create("Texto", go->transform())->AddComponent<engine::Text>();
            // A known filler, so a test can tell whether the text was replaced.
            terms->termsFullText->SetText("(sin texto)");
            terms->startEvent.AddPersistent([this] { got.push_back("start"); });
            terms->noTermsAccepted.AddPersistent([this] { got.push_back("show"); });
        });
    }
    // Sets the stored user data first, then starts the check. The frames after it let the answers
    // arrive before the outcome is read.
    void Run(const json& internalData) {
        backend.ServerFunction("GetUserInternalData").Succeed(internalData);
        terms->RunTerms();
        world.Frames(3);
    }
    std::vector<std::string> got;
    // Declared before the world, so the world and its component are destroyed first and never
    // outlive the backend they call.
    test::FakeGameBackend backend;
    test::World world;
    game::TermOfServicesPopUp* terms = nullptr;
};

// The value must be a string holding exactly 1. The number 1, the word true, a missing value, a
// missing entry and a null answer all lead to the question.
TEST_F(TermsTest, OnlyTheText1CountsAsAccepted) {
    const std::vector<std::pair<json, std::string>> cases = {
        {json{{"Terms", {{"Value", "1"}}}}, "start"},
        {json{{"Terms", {{"Value", "0"}}}}, "show"},
        {json{{"Terms", {{"Value", "true"}}}}, "show"},
        {json{{"Terms", {{"Value", 1}}}}, "show"},
        {json{{"Terms", json::object()}}, "show"},
        {json::object(), "show"},
        {json(), "show"},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.dump());
        // The same component serves all cases, so the outcome of the previous one has to be
        // cleared first.
        got.clear();
        Run(data);
        EXPECT_EQ(got, std::vector<std::string>{expected});
    }
}

// The title data is a JSON text with a list of records, and the last record decides. If its text
// is empty, the text shown before stays, with no fall back to an earlier record of the new list.
TEST_F(TermsTest, TheLastRecordsTextIsShownAndAnEmptyOneStillAsksForAcceptance) {
    backend.titleData["Terms"] =
        json{{"Items", {{{"Terminos", "Primera"}}, {{"Terminos", "Segunda versión"}}}}}.dump();
    Run(json::object());
    EXPECT_EQ(terms->termsFullText->text(), "Segunda versión");

    backend.titleData["Terms"] = json{{"Items", {{{"Terminos", "Nueva"}}, {{"Terminos", ""}}}}}.dump();
    got.clear();
    Run(json::object());
    EXPECT_EQ(terms->termsFullText->text(), "Segunda versión");
    EXPECT_EQ(got, std::vector<std::string>{"show"});
}

// Each of the three calls fails once and has to be repeated without help from the test.
TEST_F(TermsTest, FailuresRepeatAndAcceptanceStoresTheInteger1) {
    backend.ServerFunction("GetUserInternalData").FailOnce({services::ErrorCode::ServerError, "x", 500});
    backend.fetchTitleData.FailOnce({services::ErrorCode::ServerError, "x", 500});
    backend.ServerFunction("UpdateInternalData").FailOnce({services::ErrorCode::ServerError, "x", 500});
    terms->RunTerms();
    // Two seconds leave room for the pauses before the repeats. The outcome must still appear only
    // once, although calls were made twice.
    world.Advance(2);
    EXPECT_EQ(got, std::vector<std::string>{"show"});
    terms->TermAccepted();
    world.Advance(2);
    EXPECT_EQ(got, (std::vector<std::string>{"show", "start"}));
    // One failed attempt and one that succeeded; a third would mean that the repeating goes on
    // after success.
    EXPECT_EQ(backend.Count("UpdateInternalData"), 2u);
    EXPECT_EQ(backend.Last("UpdateInternalData")->args[0], (json{{"idKey", "Terms"}, {"idValue", 1}}));
}

}  // namespace
