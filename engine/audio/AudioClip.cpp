/*
 * Builds clips whose length in seconds is fixed at creation, so playback can be timed without
 * asking the device. With an open device the mixer decodes the file and the length follows from
 * the decoded bytes. Without one the clip has no chunk, and only a .wav file gets its length, from
 * WavLength.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
// Length of a WAV file from its header, for when no device decodes it.
float WavLength(const std::string& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) return 0;
    SDL_FreeWAV(buffer);
    // At 44100 Hz, stereo, 16 bits this is 176400 bytes a second, so 88200 bytes give 0.5 s.
    const int perSecond = spec.freq * spec.channels * static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8);
    return perSecond > 0 ? static_cast<float>(bytes) / static_cast<float>(perSecond) : 0;
}
}  // namespace

AudioClip::AudioClip(std::string name, float length, Mix_Chunk* chunk)
    : name_(std::move(name)), length_(length), chunk_(chunk) {}

// The clip owns its chunk, so it must be the only one to free it; silent clips have none.
AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::path(path).is_absolute() ? fs::path(path) : fs::path(Application::assetsPath()) / path;
    const std::string name = fs::path(path).stem().string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Log::Error("Audio: missing sound file " + file.string());
        return nullptr;
    }
    if (!AudioDevice::Open()) {
        return std::make_shared<AudioClip>(name, file.extension() == ".wav" ? WavLength(file.string()) : 0.0f,
                                           nullptr);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        Log::Error("Audio: cannot decode " + file.string() + ": " + Mix_GetError());
        return nullptr;
    }
    const int perSecond = AudioDevice::bytesPerSecond();
    // Mix_LoadWAV converts samples to the device's format, so the divisor is the device's byte
    // rate, not the file's.
    const float length = perSecond > 0 ? static_cast<float>(chunk->alen) / static_cast<float>(perSecond) : 0;
    return std::make_shared<AudioClip>(name, length, chunk);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    return std::make_shared<AudioClip>(std::move(name), seconds > 0 ? seconds : 0, nullptr);
}

}  // namespace engine
