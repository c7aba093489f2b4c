#pragma once
// The process's sound output over SDL_mixer, opened on first use. Where no sound card can be
// opened it falls back silently to SDL's dummy driver, and where even that fails it stays closed:
// sounds then play in silence, with the same timing.
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace engine {

// One started sound: its channel and the serial of that start. A finished channel is soon
// reused by another sound, possibly of the same clip; the serial tells the two apart.
struct AudioVoice {
    int channel = -1;
    uint64_t serial = 0;
    [[nodiscard]] bool valid() const { return channel >= 0; }
};

class AudioDevice {
  public:
    // Opens the device if not tried yet; true when a device (real or dummy) is open.
    static bool Open();
    [[nodiscard]] static bool isOpen();
    // The SDL audio driver in use ("dummy" on a machine without sound), empty when closed.
    [[nodiscard]] static std::string driver();
    // Bytes of one second of output in the device's format; 0 when closed.
    [[nodiscard]] static int bytesPerSecond();

    // Starts the chunk on a free channel at the gain (0..1); an invalid voice when closed, without
    // a chunk or with every channel busy.
    static AudioVoice Play(Mix_Chunk* chunk, bool loop, float gain);
    // Stop or change only that start of a sound; nothing once its channel plays something else.
    static void Stop(AudioVoice voice);
    static void SetGain(AudioVoice voice, float gain);
    // True while the voice's sound is still being played by the device.
    [[nodiscard]] static bool IsPlaying(AudioVoice voice);
    // The voice's gain as the device applies it (0..1, in the mixer's steps); -1 once it is over.
    [[nodiscard]] static float Gain(AudioVoice voice);
};

}  // namespace engine
