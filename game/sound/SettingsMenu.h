#pragma once
// The volume part of the settings pop-up: music and effects volumes in ten steps, each channel
// muted or not, stored in the local preferences ("MusicVolume", "FXVolume" as (step + 1) / 10,
// "MusicMuted", "FxMuted") and applied to the mixer's "MusicVol" and "FxVol" in decibels (-80 dB
// while muted). Created with its pop-up (on an object that is active when the scene is built), it
// restores the stored choices onto the mixer and the step and mute images.
#include <array>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "game/sound/SpriteLook.h"

namespace engine {
class AudioMixer;
class Image;
}  // namespace engine

namespace game {

class SettingsMenu : public engine::Component {
  public:
    static constexpr int kSteps = 10;
    static constexpr float kMutedDb = -80;

    // One image per step, in order.
    std::vector<engine::Image*> musicVolumeSlot;
    std::vector<engine::Image*> vfxVolumeSlot;
    SpriteLook onSlot, offSlot;
    // 0: effects, 1: music.
    std::array<engine::Image*, 2> muteImage{};
    SpriteLook muteOn;   // sound on
    SpriteLook muteOff;  // muted
    // nullptr: the game's mixer (SoundMixer).
    engine::AudioMixer* masterVolume = nullptr;
    bool fxMuted = false;
    bool musicMuted = false;
    // Raised by PopUpShown, each time the pop-up is shown.
    engine::ActionList<> onShowPopUp;

    // step 0..9 (outside values are taken as the nearest end): lights steps 0..step, stores
    // (step + 1) / 10 and, unless the channel is muted, sets its mixer value.
    void SetVolumeMusic(int step);
    void SetVolumeFx(int step);
    // Toggles the channel's mute and stores it.
    void MuteMusic();
    void MuteFx();
    // For the pop-up's open notification.
    void PopUpShown();

    // Restores the stored volumes and mutes.
    void Awake() override;

    // The step a stored volume stands for: nearest integer to volume x 10, minus 1, within 0..9.
    [[nodiscard]] static int StepOf(float volume);

  private:
    struct Channel;
    static const Channel kMusic;
    static const Channel kFx;
    [[nodiscard]] engine::AudioMixer& Mixer() const;
    void SetVolume(const Channel& channel, int step);
    void Mute(const Channel& channel);
    void ApplyMute(const Channel& channel, bool muted);
};

}  // namespace game
