/*
 * Turns a step into lit images, a stored volume and a mixer level, with mute kept as a separate
 * flag over it. The public calls choose kMusic or kFx and share one implementation, which reaches
 * the right fields through member pointers. Awake restores volumes first and mutes last, so a
 * muted channel ends at the muted level.
 */
#include "game/sound/SettingsMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "game/core/PrefsKeys.h"
#include "game/sound/SoundMixer.h"

namespace game {

// What differs between the two channels, so that each operation is written once.
struct SettingsMenu::Channel {
    // A pointer to member, so one static table serves whichever menu it is applied to.
    std::vector<engine::Image*> SettingsMenu::*slots;
    bool SettingsMenu::*muted;
    size_t muteImageIndex;
    const char* parameter;
    prefs::FloatKey volume;
    prefs::IntKey mutedKey;
};

const SettingsMenu::Channel SettingsMenu::kMusic{
    &SettingsMenu::musicVolumeSlot, &SettingsMenu::musicMuted, 1,
    SoundMixer::kMusicVol,          prefs::kMusicVolume,       prefs::kMusicMuted};
const SettingsMenu::Channel SettingsMenu::kFx{
    &SettingsMenu::vfxVolumeSlot, &SettingsMenu::fxMuted, 0,
    SoundMixer::kFxVol,           prefs::kFXVolume,       prefs::kFxMuted};

engine::AudioMixer& SettingsMenu::Mixer() const {
    return masterVolume ? *masterVolume : SoundMixer::Mixer();
}

int SettingsMenu::StepOf(float volume) {
    // NaN and infinity have no usable rounding, so they take the top step, 9.
    if (!std::isfinite(volume)) return kSteps - 1;
    // For example 0.7 rounds to 7 and gives step 6, while 0 gives -1 and is raised to step 0.
    return std::clamp(static_cast<int>(std::lround(volume * 10)) - 1, 0, kSteps - 1);
}

void SettingsMenu::SetVolumeMusic(int step) {
    SetVolume(kMusic, step);
}

void SettingsMenu::SetVolumeFx(int step) {
    SetVolume(kFx, step);
}

void SettingsMenu::MuteMusic() {
    Mute(kMusic);
}

void SettingsMenu::MuteFx() {
    Mute(kFx);
}

void SettingsMenu::PopUpShown() {
    onShowPopUp.Invoke();
}

void SettingsMenu::SetVolume(const Channel& channel, int step) {
    // A step outside 0..9 would store a gain of 0 or above 1: log10 of 0 has no decibel value.
    step = std::clamp(step, 0, kSteps - 1);
    const auto& slots = this->*channel.slots;
    for (size_t i = 0; i < slots.size(); ++i)
        (static_cast<int>(i) <= step ? onSlot : offSlot).ApplyTo(slots[i]);
    const float volume = static_cast<float>(step + 1) / 10;
    prefs::Set(channel.volume, volume);
    // While muted only the preference changes; ApplyMute reads it back when the sound returns.
    if (!(this->*channel.muted)) Mixer().SetFloat(channel.parameter, SoundMixer::ToDecibels(volume));
}

void SettingsMenu::ApplyMute(const Channel& channel, bool muted) {
    (muted ? muteOff : muteOn).ApplyTo(muteImage[channel.muteImageIndex]);
    Mixer().SetFloat(channel.parameter,
                     muted ? kMutedDb : SoundMixer::ToDecibels(prefs::Get(channel.volume)));
    this->*channel.muted = muted;
}

void SettingsMenu::Mute(const Channel& channel) {
    // ApplyMute updates the flag, so the next line stores the new state.
    ApplyMute(channel, !(this->*channel.muted));
    prefs::Set(channel.mutedKey, this->*channel.muted ? 1 : 0);
}

void SettingsMenu::Awake() {
    Mixer().SetFloat(kMusic.parameter, SoundMixer::ToDecibels(prefs::Get(kMusic.volume)));
    Mixer().SetFloat(kFx.parameter, SoundMixer::ToDecibels(prefs::Get(kFx.volume)));
    const int music = prefs::Get(kMusic.mutedKey);
    const int fx = prefs::Get(kFx.mutedKey);
    // This also writes the volume back on the step grid: a stored 0.64 becomes step 5, hence 0.6.
    SetVolumeFx(StepOf(prefs::Get(kFx.volume)));
    SetVolumeMusic(StepOf(prefs::Get(kMusic.volume)));
    // Any value other than 0 or 1 leaves the channel as it is.
    for (auto [channel, stored] : {std::pair{&kMusic, music}, std::pair{&kFx, fx}})
        if (stored == 0 || stored == 1) ApplyMute(*channel, stored == 1);
}

}  // namespace game
