// The profile: the icon chooser and displays over the avatar URL (an icon name), and the
// display-name field.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/save/GetProfileName.h"
#include "game/save/ProfilePicture.h"
#include "game/save/SetProfileImages.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using services::ErrorCode;

// The names equal the file names without ".png" and stand in sorted order, since tests refer to
// items by index. The first is also the default icon.
constexpr const char* kIcons[] = {"icono-trivo-01", "icono-trivo-02", "icono-trivo-03"};

// Works on real picture files in the world's data folder, over a fake back end that records what
// is sent.
class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
        const std::string folder = world.dataDir() + "/pictures/profile-icons";
        std::filesystem::create_directories(folder);
        engine::Texture t(2, 2);
        // Each file gets a real, if tiny, PNG so that it can be decoded into a sprite. The stream
        // is a temporary and closes at the end of the statement, so the file is complete before
        // anything reads it.
        for (const char* name : kIcons)
            std::ofstream(folder + "/" + name + ".png", std::ios::binary)
                << *engine::PictureCodec::EncodePng(t);
        std::ofstream(folder + "/LEEME.txt") << "no es un icono";
        // Points the picture lookup at this test's folder. It has to be set before the scene is
        // built, because the chooser lists its icons from there.
        setenv("TRIVIA_PICTURES", (world.dataDir() + "/pictures").c_str(), 1);
    }
    // The environment belongs to the whole process; left set, it would send later tests to the
    // folder of a world that is gone.
    void TearDown() override { unsetenv("TRIVIA_PICTURES"); }

    // The context with cached account information (none when `avatar` is absent), then `extra`.
    template <class Extra>
    void Build(std::optional<std::string> avatar, Extra extra, std::string name = "Ana") {
        world.Load([=, this](engine::Scene&) {
            auto* context = GameObject::Create("Singleton");
            context->AddComponent<game::Singleton>();
            auto* data = GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
            // An absent avatar leaves the account information itself missing, whereas an empty
            // string means an account that has no icon yet. The two lead to different behaviour.
            if (avatar) data->Data = services::AccountInfo{"player-1", name, *avatar};
            // Runs after the account information is filled in, so whatever it creates finds the
            // cached data from the start.
            extra();
        });
    }
    // The preset name plays the part of a value saved in the layout: it is on the chooser before
    // its first frame, while the avatar has to be read from the cached account.
    void BuildChooser(std::optional<std::string> avatar, std::string presetName = "") {
        Build(avatar, [this, presetName] {
            auto display = [](const char* name) {
                auto* picture = GameObject::Create(name)->AddComponent<game::ProfilePicture>();
                picture->image = picture->gameObject()->AddComponent<engine::Image>();
                return picture;
            };
            chooser = GameObject::Create("Chooser")->AddComponent<game::SetProfileImages>();
            chooser->profilePicture = display("Perfil");
            chooser->profilePictureMenu = display("Menu");
            chooser->container = GameObject::Create("Iconos")->transform();
            chooser->profilePicName = presetName;
            // The chooser calls this to make an item for its list. The returned object must carry
            // the picture and the button, and a frame that can be switched on and off.
            chooser->icons = [](engine::Transform* parent) {
                auto* object = GameObject::Create("Icono", parent);
                auto* item = object->AddComponent<game::ProfilePicture>();
                item->image = object->AddComponent<engine::Image>();
                item->button = object->AddComponent<engine::Button>();
                item->frame = GameObject::Create("Marco", object->transform());
                return object;
            };
        });
        world.Frames(1);
    }
    // The icon names sent so far; an icon that was sent twice appears twice.
    [[nodiscard]] std::vector<std::string> AvatarCalls() const {
        std::vector<std::string> urls;
        for (const auto& call : backend.CallsTo("SetAvatarUrl")) urls.push_back(call.args[0]);
        return urls;
    }
    // The marked item's index, -1 when none; checks that marked means framed and not choosable.
    [[nodiscard]] int Marked() const {
        int marked = -1;
        for (size_t i = 0; i < chooser->listOfIconsLoaded.size(); ++i) {
            auto* item = chooser->listOfIconsLoaded[i];
            // Checked for every item on each call, so a test that only wants the index also proves
            // that frame and button agree. EXPECT is used because ASSERT cannot appear in a
            // function that returns a value.
            EXPECT_EQ(item->frame->activeSelf(), !item->button->interactable());
            if (item->frame->activeSelf()) marked = static_cast<int>(i);
        }
        return marked;
    }
    // Both displays must name the same icon, and a sprite must be present exactly when that name
    // is not empty. Each caller gets these checks along with the name.
    [[nodiscard]] std::string Shown() const {
        EXPECT_EQ(chooser->profilePicture->IconName(), chooser->profilePictureMenu->IconName());
        EXPECT_EQ(chooser->profilePicture->image->sprite != nullptr,
                  !chooser->profilePicture->IconName().empty());
        return chooser->profilePicture->IconName();
    }

    test::FakeGameBackend backend;
    test::World world;
    game::SetProfileImages* chooser = nullptr;
};

TEST_F(ProfileTest, TheChooserOffersEveryBuiltInIconAndShowsTheStoredOne) {
    BuildChooser("icono-trivo-02");
    ASSERT_EQ(chooser->listOfIconsLoaded.size(), 3u);  // the text file is no icon
    // The folder may list its files in any order, so equality by index shows that the chooser
    // sorts them by name.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(chooser->listOfIconsLoaded[i]->IconName(), kIcons[i]);
    EXPECT_EQ(Shown(), "icono-trivo-02");
    EXPECT_EQ(chooser->profilePicName, "icono-trivo-02");
    // The items are framed by the name held when they are made, and here that was still empty.
    EXPECT_EQ(Marked(), -1);  // read after the chooser was built
    EXPECT_TRUE(AvatarCalls().empty());
}

TEST_F(ProfileTest, ALayoutNameMarksItsIconWhichCannotBeChosenAgain) {
    BuildChooser("icono-trivo-02", "icono-trivo-02");
    EXPECT_EQ(Marked(), 1);
    // The marked item's button is not interactable, so the press must have no effect.
    chooser->listOfIconsLoaded[1]->button->Press();
    world.Frames(2);
    EXPECT_TRUE(AvatarCalls().empty());
}

TEST_F(ProfileTest, AnEmptyAvatarGetsTheDefaultIconStoredAndShownOnceAccepted) {
    // Held before the build, because the default icon is sent as soon as the chooser starts.
    backend.setAvatarUrl.Hold();
    BuildChooser("");
    EXPECT_EQ(AvatarCalls(), std::vector<std::string>{"icono-trivo-01"});
    // Unlike an icon the player picks, the default is not displayed before the back end has
    // accepted it.
    EXPECT_EQ(Shown(), "");
    backend.Release("SetAvatarUrl");
    world.Frames(1);
    EXPECT_EQ(Shown(), "icono-trivo-01");
    EXPECT_EQ(chooser->profilePicName, "icono-trivo-01");
    EXPECT_EQ(game::Singleton::Instance()->DataUser()->Data->TitleAvatarUrl, "icono-trivo-01")
        << "the cached account information follows, for the screens built later";
    EXPECT_EQ(Marked(), -1);
    chooser->MarkCurrentIcon();  // the layout does so when the chooser opens
    EXPECT_EQ(Marked(), 0);
    // Marking only changes frames and buttons; the single call is still the one that stored the
    // default.
    EXPECT_EQ(AvatarCalls().size(), 1u);
}

TEST_F(ProfileTest, AnIconThatNoLongerExistsShowsNothingAndMarksNothing) {
    // A stored name without a picture is not the same as an empty one: it is neither displayed nor
    // replaced by the default, so nothing is sent.
    BuildChooser("icono-viejo", "icono-viejo");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Marked(), -1);
    EXPECT_TRUE(AvatarCalls().empty());
}

TEST_F(ProfileTest, WithoutAccountInformationNothingIsShownOrSent) {
    BuildChooser(std::nullopt);
    EXPECT_EQ(Shown(), "");
    // The check covers calls of every kind, so the chooser may not even fetch the missing account
    // information by itself.
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(ProfileTest, ChoosingAnIconShowsItAtOnceAndStoresItExactlyOnce) {
    BuildChooser("icono-trivo-01", "icono-trivo-01");
    // The account already has an icon, so the build sends nothing and the hold catches only the
    // player's choice.
    backend.setAvatarUrl.Hold();
    chooser->listOfIconsLoaded[2]->button->Press();
    EXPECT_EQ(Shown(), "icono-trivo-03");
    // The mark moves from item 0 to item 2 along with the picture, without waiting for an answer.
    EXPECT_EQ(Marked(), 2);
    EXPECT_EQ(AvatarCalls(), std::vector<std::string>{"icono-trivo-03"});
    // What is shown and what is stored differ for a while: the displays follow the press,
    // profilePicName follows the back end.
    EXPECT_EQ(chooser->profilePicName, "icono-trivo-01");  // until the back end accepts it
    backend.Release("SetAvatarUrl");
    world.Frames(1);
    EXPECT_EQ(chooser->profilePicName, "icono-trivo-03");
}

TEST_F(ProfileTest, ARefusedIconStaysShownLocallyButKeepsTheEarlierName) {
    BuildChooser("icono-trivo-01");
    // Only one failure is queued, so a repeated call would succeed and change profilePicName. The
    // three frames give such a repeat time to appear.
    backend.setAvatarUrl.FailOnce({ErrorCode::ServerError, "down"});
    chooser->listOfIconsLoaded[1]->button->Press();
    world.Frames(3);
    EXPECT_EQ(Shown(), "icono-trivo-02");
    EXPECT_EQ(chooser->profilePicName, "icono-trivo-01");
    EXPECT_EQ(AvatarCalls().size(), 1u);  // not repeated
}

// Uses the same account set-up for the name field, and adds a count of the rejections it reports.
class ProfileNameTest : public ProfileTest {
  protected:
    // The avatar matters here only as present or absent, which decides whether there is any
    // account information. An empty string is enough for an account with a name.
    void BuildField(std::optional<std::string> avatar, std::string name = "Ana") {
        Build(
            avatar,
            [this] {
                auto* root = GameObject::Create("Nombre");
                field = root->AddComponent<game::GetProfileName>();
                field->userNameText =
                    GameObject::Create("Texto", root->transform())->AddComponent<engine::Text>();
                field->userNamePlaceholder =
                    GameObject::Create("Placeholder", root->transform())->AddComponent<engine::Text>();
                field->inputFieldName =
                    GameObject::Create("Campo", root->transform())->AddComponent<engine::InputField>();
                // Counts how often the field reports a refused name, which must not happen for
                // errors that are simply tried again.
                field->onNameRejected.AddPersistent([this] { ++rejected; });
            },
            name);
        world.Frames(1);
    }
    // The names in the order sent, repeats included, so that a test can tell which text each
    // attempt carried.
    [[nodiscard]] std::vector<std::string> NameCalls() const {
        std::vector<std::string> names;
        for (const auto& call : backend.CallsTo("SetDisplayName")) names.push_back(call.args[0]);
        return names;
    }

    game::GetProfileName* field = nullptr;
    int rejected = 0;
};

TEST_F(ProfileNameTest, TheCachedNameIsShown) {
    BuildField("");
    EXPECT_EQ(field->currName, "Ana");
    EXPECT_EQ(field->userNameText->text(), "Ana");
    EXPECT_EQ(field->userNamePlaceholder->text(), "Ana");
}

TEST_F(ProfileNameTest, MissingAccountInformationShowsAnEmptyNameAndAsksForNothing) {
    BuildField(std::nullopt);
    EXPECT_EQ(field->userNameText->text(), "");
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(ProfileNameTest, ANewNameIsStoredAndShownOnceAcceptedAndAnEmptyFieldSendsNothing) {
    BuildField("");
    field->ChangeName();
    // The input field is separate from the shown name: it is still empty although a name is
    // displayed, and an empty field is not sent.
    EXPECT_TRUE(NameCalls().empty());
    field->inputFieldName->SetText("Bea");
    field->ChangeName();
    EXPECT_EQ(NameCalls(), std::vector<std::string>{"Bea"});
    // The call has gone out, but its answer is delivered with the next frame, so the old name is
    // still on display.
    EXPECT_EQ(field->userNameText->text(), "Ana");
    world.Frames(1);
    EXPECT_EQ(field->userNameText->text(), "Bea");
    EXPECT_EQ(field->userNamePlaceholder->text(), "Bea");
    // The cached account information follows, so that Home built after a game shows the new name.
    EXPECT_EQ(game::GetProfileName::CachedName(), "Bea");
}

TEST_F(ProfileNameTest, AFailedChangeIsSentAgainWithTheFieldsCurrentText) {
    BuildField("");
    // Two failures are queued, so the third attempt is the first that can succeed.
    backend.setDisplayName.FailOnce({ErrorCode::TimedOut, "timed out"});
    backend.setDisplayName.FailOnce({ErrorCode::ServerError, "down"});
    field->inputFieldName->SetText("Bea");
    field->ChangeName();
    world.Frames(1);  // the first repeat goes at once
    // The first attempt and its immediate repeat have gone by now, both with the old text. The
    // next repeat waits longer and reads the field when it is sent, so it carries this new text.
    field->inputFieldName->SetText("Beatriz");
    ASSERT_TRUE(world.RunUntil([&] { return field->userNameText->text() == "Beatriz"; }, 20));
    EXPECT_EQ(NameCalls(), (std::vector<std::string>{"Bea", "Bea", "Beatriz"}));
    // Time-outs and server errors are passing troubles: the change is repeated and the player is
    // not told that the name was refused.
    EXPECT_EQ(rejected, 0);
}

TEST_F(ProfileNameTest, AnInvalidNameIsNotSentAgain) {
    BuildField("");
    // An invalid argument would fail the same way each time, so it ends the attempt and is
    // reported once.
    backend.setDisplayName.FailOnce(
        {ErrorCode::InvalidArgument, "displayName must be 1 to 25 characters", 400});
    // Spaces are not an empty field, so this text does reach the back end, which is the one to
    // refuse it.
    field->inputFieldName->SetText("   ");
    field->ChangeName();
    // Long enough for a delayed repeat to show itself, as in the test above where a third attempt
    // follows after a wait.
    world.Advance(20);
    EXPECT_EQ(NameCalls().size(), 1u);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(field->userNameText->text(), "Ana");
}

}  // namespace
