// Version comparison and the update check of the home scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AppVersion.h"
#include "game/core/CheckForUpdate.h"
#include "game/core/ClientSettings.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "support/World.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;

// Components compare as numbers, so 1.10 is above 1.9. A missing component ranks below an explicit
// zero, so 1.3 is lower than 1.3.0.
TEST(AppVersion, ComparesComponentByComponentWithAbsentOnesLowest) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"1.4.0", "1.3.9", 1},    {"1.3.9", "1.3.9", 0}, {"1.3", "1.3.0", -1}, {"1.2.0.1", "1.2.0", 1},
        {"2.0", "1.99.99.99", 1}, {"1.10", "1.9", 1},    {"0.0", "0.0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        auto a = game::AppVersion::Parse(c.a);
        auto b = game::AppVersion::Parse(c.b);
        ASSERT_TRUE(a && b);
        const int r = a->CompareTo(*b);
        // Reduces the result to -1, 0 or 1, since only the sign of CompareTo matters and not its
        // size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Swapping the operands must flip the sign; a comparison that holds in one direction only
        // would fail here.
        EXPECT_EQ((b->CompareTo(*a) > 0) - (b->CompareTo(*a) < 0), -c.sign);
    }
}

// Parsing accepts digits and dots only: empty components, signs, letters, a trailing space and a
// fifth number all make the whole text invalid instead of being skipped.
TEST(AppVersion, RejectsWhatIsNotTwoToFourNumbers) {
    for (const char* bad :
         {"", "1", "1.2.3.4.5", "1..2", "1.2.", ".1.2", "1.-2", "1.+2", "v1.2", "1.2 ", "1.x"}) {
        EXPECT_FALSE(game::AppVersion::Parse(bad)) << bad;
    }
}

// Loads a scene with the update pop-up, feeds it the published versions and records each pop-up
// request raised by the UI manager.
class CheckForUpdateTest : public ::testing::Test {
  protected:
    // The order is fixed: load the scene, supply the title data, connect the recorder, then run
    // one frame. The check happens in that frame, so data or a listener added later would miss it.
    // A test may call this several times.
    void Run(RuntimePlatform platform, const std::string& installed,
             const std::optional<std::string>& gameVersion) {
        Application::SetPlatform(platform);
        Application::SetVersion(installed);
        game::ClientSettings::Get().androidStoreUrl = "market://tienda-android";
        game::ClientSettings::Get().iosStoreUrl = "itms-apps://tienda-ios";
        world.Load([&](engine::Scene&) {
            if (!game::Singleton::Instance()) {  // the context survives the reloads of the scene
                auto* context = engine::GameObject::Create("Singleton");
                context->AddComponent<game::Singleton>();
                manager = engine::GameObject::Create("UIManager", context->transform())
                              ->AddComponent<game::UIManager>();
                title = engine::GameObject::Create("DataTitle", context->transform())
                            ->AddComponent<game::TitleData>();
            }
            // The pop-up is created on every load, so check always points at the one in the
            // current scene while manager and title keep pointing into the surviving context.
            auto* popUp = engine::GameObject::Create("UpdateApp");
            check = popUp->AddComponent<game::CheckForUpdate>();
            check->button =
                engine::GameObject::Create("Actualizar", popUp->transform())->AddComponent<engine::Button>();
            check->title =
                engine::GameObject::Create("Titulo", popUp->transform())->AddComponent<engine::Text>();
            check->description =
                engine::GameObject::Create("Desc", popUp->transform())->AddComponent<engine::Text>();
        });
        // With no value, Data is left untouched, which is how a test gets the case without
        // published versions.
        if (gameVersion) title->Data = services::TextMap{{"GameVersion", *gameVersion}};
        popUps = manager->OnPopUpSelection.Connect([this](game::PopUpType type, bool on, float fade) {
            shown.push_back({type, on, fade});
        });
        world.Frames(1);
    }
    // Builds two records with the old one first. Its version 0.1 would never beat the installed
    // ones used here, so a pop-up with the right texts shows that the last record was read.
    static std::string Versions(const std::string& android, const std::string& ios) {
        return nlohmann::json{
            {"Items",
             {{{"AndroidVersion", "0.1"}, {"iOSVersion", "0.1"}, {"PopupTitle", "Vieja"}, {"PopupDesc", "x"}},
              {{"AndroidVersion", android},
               {"iOSVersion", ios},
               {"PopupTitle", "¡Nueva versión!"},
               {"PopupDesc", "Actualizá para seguir jugando"}}}}}
            .dump();
    }
    struct Shown {
        game::PopUpType type;
        bool on;
        float fade;
    };
    std::vector<Shown> shown;
    test::World world;
    game::UIManager* manager = nullptr;
    game::TitleData* title = nullptr;
    game::CheckForUpdate* check = nullptr;
    // Declared last and so destroyed first: the recorder is disconnected before the world, the
    // manager and the list it writes to go away.
    engine::ScopedConnection popUps;
};

// The iOS version 1.0 is below the installed 1.3.9, so the pop-up can only come from the Android
// field.
TEST_F(CheckForUpdateTest, ANewerPublishedVersionShowsThePopUpWithTheLastRecordsTexts) {
    Run(RuntimePlatform::Android, "1.3.9", Versions("1.4.0", "1.0"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, game::PopUpType::UpdateApp);
    EXPECT_TRUE(shown[0].on);
    EXPECT_FLOAT_EQ(shown[0].fade, 0.1f);
    EXPECT_EQ(check->title->text(), "¡Nueva versión!");
    EXPECT_EQ(check->description->text(), "Actualizá para seguir jugando");
}

TEST_F(CheckForUpdateTest, EqualOlderOrInvalidVersionsShowNothing) {
    // Equal versions, a published 1.3 that ranks below 1.3.0, and a text that does not parse: none
    // of them counts as newer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.3.9", "1.3.9"}, {"1.3", "1.3.0"}, {"nueva", "1.0.0"}};
    for (const auto& [published, installed] : cases) {
        SCOPED_TRACE(published + " / " + installed);
        shown.clear();
        // The iOS field holds 9.9, which would show the pop-up if the wrong platform's version
        // were read.
        Run(RuntimePlatform::Android, installed, Versions(published, "9.9"));
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(CheckForUpdateTest, IosReadsItsOwnVersionAndStore) {
    // Here the Android version equals the installed one and only the iOS version, 1.0.1, is newer.
    Run(RuntimePlatform::IPhonePlayer, "1.0.0", Versions("1.0.0", "1.0.1"));
    ASSERT_EQ(shown.size(), 1u);
    check->button->Press();
    EXPECT_EQ(world.openedUrls(), std::vector<std::string>{"itms-apps://tienda-ios"});
    EXPECT_TRUE(Application::quitRequested());
}

// The button is wired even when there is no version data, so pressing it still opens the store and
// asks to quit, although no pop-up was requested.
TEST_F(CheckForUpdateTest, TheUpdateButtonOpensTheAndroidStoreAndQuits) {
    Run(RuntimePlatform::Android, "1.0.0", std::nullopt);
    EXPECT_TRUE(world.LogContains("No Data"));
    EXPECT_TRUE(shown.empty());
    check->button->Press();
    EXPECT_EQ(world.openedUrls(), std::vector<std::string>{"market://tienda-android"});
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
