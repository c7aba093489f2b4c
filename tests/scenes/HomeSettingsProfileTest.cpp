// The settings and profile pop-ups as the home screen offers them: the gear and the header's
// profile icon open them, and their controls reach the preferences, the mixer and the back end.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/save/ProfilePicture.h"
#include "game/sound/SoundMixer.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/HomeScene.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::GameObject;

// Asks for activity in the hierarchy, so an object under a hidden parent counts as not shown, and
// so does a name that is not found.
bool Shown(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
}

// Brings up Home for a player with a known name and icon before each test. The services receive
// raw addresses of the fakes, which therefore have to live as long as the scene does.
class HomeSettingsProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        game::prefs::Set(game::prefs::kTutorialSeen, 1);
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        backend.displayName = "Ana";
        backend.avatarUrl = "icono-trivo-04";
        // Installed before any scene is built, so that Home finds the fakes from its first frame.
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        scenes::SceneRegistry::RegisterAll();
        test::LoadHomeOfAna(world);
        world.Frames(10);
    }

    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    test::World world;
    // Bound to the world by reference, so it has to be declared after it.
    test::UiInput ui{world};
};

TEST_F(HomeSettingsProfile, TheGearOpensTheVolumesWhoseStepsAndMutesAreStored) {
    EXPECT_FALSE(Shown("Settings"));
    ASSERT_TRUE(ui.Click("Ajustes (Button)"));
    world.Advance(0.5);
    ASSERT_TRUE(Shown("Settings"));
    ASSERT_TRUE(ui.Click("Paso 3"));  // the music row comes first
    EXPECT_FLOAT_EQ(game::prefs::Get(game::prefs::kMusicVolume), 0.3f);
    float db = 0;
    ASSERT_TRUE(game::SoundMixer::Mixer().GetFloat(game::SoundMixer::kMusicVol, db));
    // The mixer works in decibels: 20 * log10(0.3) is about -10.4576, which lies within the
    // tolerance of 0.001.
    EXPECT_NEAR(db, -10.457f, 1e-3f);
    ASSERT_TRUE(ui.Click("Silenciar Efectos"));
    // The mute is stored as an integer flag under its own key, apart from the volume.
    EXPECT_EQ(game::prefs::Get(game::prefs::kFxMuted), 1);
    ASSERT_TRUE(ui.Click("Listo (Button)"));
    world.Advance(0.5);
    EXPECT_FALSE(Shown("Settings"));
}

TEST_F(HomeSettingsProfile, TheHeaderIconOpensTheProfileWhereNameAndIconAreChanged) {
    // The same component is read again at the end of the test, after the icon has been changed
    // from the pop-up.
    auto* header = GameObject::Find("Perfil (Button)")->GetComponent<game::ProfilePicture>();
    EXPECT_EQ(header->IconName(), "icono-trivo-04");  // shown before the pop-up is first opened
    ASSERT_TRUE(ui.Click("Perfil (Button)"));
    world.Advance(0.5);
    ASSERT_TRUE(Shown("ChangeProfile"));
    EXPECT_EQ(test::UiQuery::Label("Nombre Perfil"), "Ana");
    ASSERT_TRUE(ui.Type("Campo Nombre", "Bea"));
    ASSERT_TRUE(ui.Click("Guardar (Button)"));
    world.Frames(2);
    // Exactly one call: saving must not send the name twice. Its argument is then checked to be
    // the typed text.
    ASSERT_EQ(backend.Count("SetDisplayName"), 1u);
    EXPECT_EQ(backend.Last("SetDisplayName")->args[0], "Bea");
    // The label read "Ana" before the save, so this shows that the open pop-up takes up the new
    // name.
    EXPECT_EQ(test::UiQuery::Label("Nombre Perfil"), "Bea");

    // The player starts with icon 04, so choosing option 2 is a real change that both the back end
    // and the header have to show.
    ASSERT_TRUE(ui.Click("Opcion 2"));
    world.Frames(2);
    ASSERT_EQ(backend.Count("SetAvatarUrl"), 1u);
    EXPECT_EQ(backend.Last("SetAvatarUrl")->args[0], "icono-trivo-02");
    EXPECT_EQ(header->IconName(), "icono-trivo-02");
}

}  // namespace

namespace {

// "Eliminar cuenta" closes Ajustes before asking, so that the question is not under its card and
// its confirmation is what the click reaches.
class HomeSettingsOnIos : public HomeSettingsProfile {
  protected:
    // The platform is set before the base set-up, because that is where Home is built and a later
    // change could miss whatever is decided then.
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        HomeSettingsProfile::SetUp();
    }
    // The platform is static state that outlives the fixture; left as it was, it would carry over
    // into later tests of the same process.
    void TearDown() override { engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer); }
};

TEST_F(HomeSettingsOnIos, DeletingTheAccountAsksOverHomeAndTheConfirmationCallsTheBackEnd) {
    ASSERT_TRUE(ui.Click("Ajustes (Button)"));
    world.Advance(0.5);
    ASSERT_TRUE(Shown("Eliminar Cuenta (Button)"));
    ASSERT_TRUE(ui.Click("Eliminar Cuenta (Button)"));
    world.Advance(0.5);
    EXPECT_FALSE(Shown("Settings"));
    ASSERT_TRUE(Shown("DeleteAccount"));
    ASSERT_TRUE(ui.Click("Confirmar Eliminar (Button)"));
    world.Frames(2);
    // Read two frames after the confirmation, and exactly one: the click must send a single
    // deletion.
    EXPECT_EQ(backend.Count("BorrarCuenta"), 1u);
}

}  // namespace
