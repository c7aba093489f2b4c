/*
 * Opens SDL_mixer at most once and hands out voices for the sounds it starts. One shared state
 * records the outcome and, for each channel, the serial of its latest start. Stop, SetGain,
 * IsPlaying and Gain first check a voice against that serial, so Open must have succeeded for them
 * to act.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {
namespace {
constexpr int kChannels = 32;

struct State {
    bool tried = false;
    bool open = false;
    int bytesPerSecond = 0;
    uint64_t nextSerial = 1;
    std::array<uint64_t, kChannels> serials{};
};

State& state() {
    static State s;
    return s;
}

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the init so that a second try selects its driver afresh, from the environment
        // variable set in between.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// If channel 5 started serial 9 and later serial 12, the voice {5, 9} no longer matches and is
// treated as over.
bool Owns(AudioVoice voice) {
    const State& s = state();
    return s.open && voice.channel >= 0 && voice.channel < kChannels &&
           s.serials[static_cast<size_t>(voice.channel)] == voice.serial && Mix_Playing(voice.channel);
}

int ToMixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

bool AudioDevice::Open() {
    State& s = state();
    // A failure is remembered as well, so later calls do not try the hardware again.
    if (s.tried) return s.open;
    s.tried = true;
    s.open = TryOpen();
    if (!s.open) {
        // No sound card (a server, a container): the dummy driver keeps the same code path.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        s.open = TryOpen();
    }
    if (!s.open) {
        Log::Warning(std::string("Audio: no output device, sounds are silent: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s.bytesPerSecond = frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    return true;
}

bool AudioDevice::isOpen() {
    return state().open;
}

std::string AudioDevice::driver() {
    const char* name = state().open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

int AudioDevice::bytesPerSecond() {
    return state().bytesPerSecond;
}

AudioVoice AudioDevice::Play(Mix_Chunk* chunk, bool loop, float gain) {
    State& s = state();
    if (!s.open || !chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return {};
    // Volume belongs to the channel and outlasts a sound, so each start sets it anew.
    Mix_Volume(channel, ToMixVolume(gain));
    const uint64_t serial = s.nextSerial++;
    s.serials[static_cast<size_t>(channel)] = serial;
    return {channel, serial};
}

void AudioDevice::Stop(AudioVoice voice) {
    if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioDevice::SetGain(AudioVoice voice, float gain) {
    if (Owns(voice)) Mix_Volume(voice.channel, ToMixVolume(gain));
}

bool AudioDevice::IsPlaying(AudioVoice voice) {
    return Owns(voice);
}

float AudioDevice::Gain(AudioVoice voice) {
    if (!Owns(voice)) return -1;
    // Passing -1 reads the volume without changing it. Steps are 1/128: a gain of 0.3 is stored as
    // 38 and read back as about 0.297.
    return static_cast<float>(Mix_Volume(voice.channel, -1)) / MIX_MAX_VOLUME;
}

}  // namespace engine
