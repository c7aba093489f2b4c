// The settings' two volume channels: ten steps stored as linear gains, the mixer in decibels,
// mutes, and what a restart restores.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/core/PrefsKeys.h"
#include "game/sound/SettingsMenu.h"
#include "game/sound/SoundMixer.h"
#include "support/World.h"

namespace {

using game::SettingsMenu;
using game::SoundMixer;
namespace prefs = game::prefs;

// The four looks have no sprite, so colour alone tells them apart; giving two of them the same
// colour would let the checks accept the wrong look.
const game::SpriteLook kLit{nullptr, engine::Color::FromHex(0xE6007E)};
const game::SpriteLook kUnlit{nullptr, engine::Color::FromHex(0x888888)};
const game::SpriteLook kOn{nullptr, engine::Color::FromHex(0x2ECC71)};
const game::SpriteLook kOff{nullptr, engine::Color::FromHex(0xE74C3C)};

// The preferences and the mixer live outside the scene and carry over from one Build to the next,
// which is what makes a rebuild act as a restart. `menu` then points to the new component, so
// image pointers kept from before must not be used.
class SettingsMenuTest : public ::testing::Test {
  protected:
    // Builds (or rebuilds, as a restart would) the pop-up with ten step images per channel.
    void Build() {
        world.Load([this](engine::Scene&) {
            auto* root = engine::GameObject::Create("Settings");
            auto image = [root](const std::string& name) {
                return engine::GameObject::Create(name, root->transform())->AddComponent<engine::Image>();
            };
            menu = root->AddComponent<SettingsMenu>();
            // The position in each list is the step number passed to the volume setters, so the
            // images must be added from quietest to loudest.
            for (int i = 0; i < SettingsMenu::kSteps; ++i) {
                menu->musicVolumeSlot.push_back(image("Music " + std::to_string(i)));
                menu->vfxVolumeSlot.push_back(image("Fx " + std::to_string(i)));
            }
            // Index 0 is the effects channel and index 1 the music channel; the mute checks below
            // depend on this order.
            menu->muteImage = {image("Mute Fx"), image("Mute Music")};
            menu->onSlot = kLit;
            menu->offSlot = kUnlit;
            menu->muteOn = kOn;
            menu->muteOff = kOff;
        });
    }
    [[nodiscard]] static float Db(const char* parameter) {
        // Starts at a level that no test expects, so a parameter the mixer does not know cannot
        // pass for a real 0 dB.
        float db = 99;
        EXPECT_TRUE(SoundMixer::Mixer().GetFloat(parameter, db));
        return db;
    }
    // Number of lit steps, and whether they are exactly the first ones.
    [[nodiscard]] static int Lit(const std::vector<engine::Image*>& slots) {
        int lit = 0;
        // Counts first and checks the positions afterwards. With steps 0, 1 and 3 lit the count is
        // 3, so step 2 fails for being unlit and step 3 for being lit.
        for (auto* slot : slots) lit += kLit.IsShownBy(slot) ? 1 : 0;
        for (int i = 0; i < static_cast<int>(slots.size()); ++i)
            EXPECT_TRUE((i < lit ? kLit : kUnlit).IsShownBy(slots[i])) << "step " << i;
        return lit;
    }

    test::World world;
    SettingsMenu* menu = nullptr;
};

TEST_F(SettingsMenuTest, AFirstStartIsFullVolumeUnmutedWithEveryStepLit) {
    // Moves the mixer away from full volume, so that the 0 dB below has to come from the menu and
    // not from an untouched mixer.
    SoundMixer::Mixer().SetFloat(SoundMixer::kMusicVol, -30);
    Build();
    EXPECT_EQ(Lit(menu->musicVolumeSlot), 10);
    EXPECT_EQ(Lit(menu->vfxVolumeSlot), 10);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kMusicVol), 0);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kFxVol), 0);
    // The "on" look stands for a channel that can be heard, not for an active mute.
    EXPECT_TRUE(kOn.IsShownBy(menu->muteImage[0]));
    EXPECT_TRUE(kOn.IsShownBy(menu->muteImage[1]));
    EXPECT_FALSE(menu->musicMuted || menu->fxMuted);
}

TEST_F(SettingsMenuTest, AStepStoresItsGainAndSetsTheMixerInDecibels) {
    Build();
    struct Case {
        int step;
        float stored, db;
        int lit;
    };
    // Step s stores the gain (s + 1) / 10, and the mixer gets 20 * log10(gain): step 4 gives 0.5
    // and about -6.02 dB, step 0 gives 0.1 and -20 dB. Steps outside 0 to 9 are clamped, so -3
    // acts as 0 and 12 as 9. The lowest step is still audible; silence is left to the mute.
    for (const Case& c : {Case{0, 0.1f, -20, 1}, Case{4, 0.5f, -6.0206f, 5}, Case{9, 1.0f, 0, 10},
                          Case{-3, 0.1f, -20, 1}, Case{12, 1.0f, 0, 10}}) {
        SCOPED_TRACE(c.step);
        menu->SetVolumeMusic(c.step);
        EXPECT_FLOAT_EQ(prefs::Get(prefs::kMusicVolume), c.stored);
        EXPECT_NEAR(Db(SoundMixer::kMusicVol), c.db, 1e-3f);
        EXPECT_EQ(Lit(menu->musicVolumeSlot), c.lit);
        menu->SetVolumeFx(c.step);
        EXPECT_FLOAT_EQ(prefs::Get(prefs::kFXVolume), c.stored);
        EXPECT_NEAR(Db(SoundMixer::kFxVol), c.db, 1e-3f);
        EXPECT_EQ(Lit(menu->vfxVolumeSlot), c.lit);
    }
}

TEST_F(SettingsMenuTest, AMutedChannelKeepsSilenceUntilUnmutedWithTheNewestStep) {
    Build();
    menu->MuteMusic();
    EXPECT_TRUE(menu->musicMuted);
    EXPECT_EQ(prefs::Get(prefs::kMusicMuted), 1);
    EXPECT_TRUE(kOff.IsShownBy(menu->muteImage[1]));
    // A mute sets a fixed low level, since a gain of 0 has no finite value in decibels.
    EXPECT_FLOAT_EQ(Db(SoundMixer::kMusicVol), -80);

    // While muted, a new step is stored but must not reach the mixer, or moving the volume would
    // undo the mute.
    menu->SetVolumeMusic(0);
    EXPECT_FLOAT_EQ(prefs::Get(prefs::kMusicVolume), 0.1f);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kMusicVol), -80);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kFxVol), 0);  // the other channel is untouched

    menu->MuteMusic();
    EXPECT_FALSE(menu->musicMuted);
    EXPECT_EQ(prefs::Get(prefs::kMusicMuted), 0);
    EXPECT_TRUE(kOn.IsShownBy(menu->muteImage[1]));
    // Unmuting takes the level from the stored gain of 0.1, hence -20 dB and not the 0 dB heard
    // before the mute.
    EXPECT_NEAR(Db(SoundMixer::kMusicVol), -20, 1e-4f);

    menu->MuteFx();
    EXPECT_TRUE(kOff.IsShownBy(menu->muteImage[0]));
    EXPECT_EQ(prefs::Get(prefs::kFxMuted), 1);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kFxVol), -80);
}

TEST_F(SettingsMenuTest, RestartsRestoreTheStoredStepsAndMutesWithoutDrift) {
    Build();
    menu->SetVolumeMusic(4);
    menu->SetVolumeFx(2);
    menu->MuteFx();
    engine::PlayerPrefs::Save();
    // Each round reads what the one before left stored. If gain and step were converted with an
    // offset of one, 0.5 would come back as 0.6, then 0.7, which a single restart shows less
    // clearly.
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        // Both channels are put at full volume, so the levels checked below must have been set
        // again by the rebuild.
        SoundMixer::Mixer().SetFloat(SoundMixer::kMusicVol, 0);
        SoundMixer::Mixer().SetFloat(SoundMixer::kFxVol, 0);
        Build();
        EXPECT_EQ(Lit(menu->musicVolumeSlot), 5);
        EXPECT_EQ(Lit(menu->vfxVolumeSlot), 3);
        EXPECT_FLOAT_EQ(prefs::Get(prefs::kMusicVolume), 0.5f);
        EXPECT_FLOAT_EQ(prefs::Get(prefs::kFXVolume), 0.3f);
        EXPECT_NEAR(Db(SoundMixer::kMusicVol), -6.0206f, 1e-3f);
        // The mute wins over the stored gain of 0.3, which is kept for the moment the channel is
        // unmuted.
        EXPECT_FLOAT_EQ(Db(SoundMixer::kFxVol), -80);
        EXPECT_TRUE(menu->fxMuted);
        EXPECT_FALSE(menu->musicMuted);
        EXPECT_TRUE(kOff.IsShownBy(menu->muteImage[0]));
    }
}

TEST_F(SettingsMenuTest, StoredValuesOutsideTheEncodingAreReadSafely) {
    // A mute flag other than 0 or 1 leaves the channel as built; a volume off the ten steps lands
    // on the nearest step, never on a gain of 0.
    prefs::Set(prefs::kMusicMuted, 7);
    // Rounding to the nearest step turns 0 into 0.1 with one step lit, and 0.74 into 0.7 with
    // seven lit. The corrected gains are also written back, as the checks of the stored values
    // show.
    prefs::Set(prefs::kMusicVolume, 0.0f);
    prefs::Set(prefs::kFXVolume, 0.74f);
    Build();
    EXPECT_FALSE(menu->musicMuted);
    // With an unknown flag neither look is applied, so the image keeps the state it was built
    // with.
    EXPECT_FALSE(kOn.IsShownBy(menu->muteImage[1]) || kOff.IsShownBy(menu->muteImage[1]));
    EXPECT_EQ(Lit(menu->musicVolumeSlot), 1);
    EXPECT_FLOAT_EQ(prefs::Get(prefs::kMusicVolume), 0.1f);
    EXPECT_NEAR(Db(SoundMixer::kMusicVol), -20, 1e-4f);
    EXPECT_EQ(Lit(menu->vfxVolumeSlot), 7);
    EXPECT_FLOAT_EQ(prefs::Get(prefs::kFXVolume), 0.7f);
}

TEST_F(SettingsMenuTest, ClearingThePreferencesReturnsToFullVolumeUnmuted) {
    Build();
    menu->SetVolumeMusic(1);
    menu->MuteMusic();
    // Drops the stored gain of 0.2 and the mute, so the next build has to fall back on the
    // defaults.
    engine::PlayerPrefs::DeleteAll();
    Build();
    EXPECT_EQ(Lit(menu->musicVolumeSlot), 10);
    EXPECT_FALSE(menu->musicMuted);
    EXPECT_FLOAT_EQ(Db(SoundMixer::kMusicVol), 0);
}

}  // namespace
