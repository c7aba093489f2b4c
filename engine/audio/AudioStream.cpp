#include "engine/audio/AudioStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {
constexpr Uint32 kSilenceBytes = 4096;
}

std::optional<AudioStream::Format> AudioStream::DeviceFormat() {
    if (!AudioDevice::Open()) return std::nullopt;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) return std::nullopt;
    return Format{rate, channels};
}

AudioStream::AudioStream(Fill fill) : fill_(std::move(fill)) {
    if (!DeviceFormat()) return;
    // The mixer only runs effects on a playing channel: a looping silent chunk keeps it playing and
    // the effect writes the real samples over it.
    silence_ = std::make_unique<unsigned char[]>(kSilenceBytes);
    chunk_ = Mix_QuickLoad_RAW(silence_.get(), kSilenceBytes);
    if (!chunk_) return;
    // Started through the device so that its channel gets a fresh serial: a finished voice that
    // once used the channel cannot stop the stream.
    const AudioVoice voice = AudioDevice::Play(chunk_, true, 1.0f);
    if (!voice.valid()) return;
    if (Mix_RegisterEffect(voice.channel, &AudioStream::Effect, nullptr, this) != 0) {
        channel_ = voice.channel;
    } else {
        Mix_HaltChannel(voice.channel);
    }
}

AudioStream::~AudioStream() {
    if (channel_ >= 0) {
        // Unregistering takes the audio lock, so the callback is not running once it returns.
        Mix_UnregisterEffect(channel_, &AudioStream::Effect);
        Mix_HaltChannel(channel_);
    }
    if (chunk_) Mix_FreeChunk(chunk_);
}

void AudioStream::Effect(int /*channel*/, void* stream, int bytes, void* self) {
    static_cast<AudioStream*>(self)->fill_(static_cast<unsigned char*>(stream), bytes);
}

}  // namespace engine
