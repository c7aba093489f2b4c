#pragma once
// A sound produced while it plays (a video's track): a channel of the audio device whose samples
// are filled by a callback on the audio thread. Destroying the stream stops the channel; once the
// destructor returns the callback is never called again.
#include <functional>
#include <memory>
#include <optional>

struct Mix_Chunk;

namespace engine {

class AudioStream {
  public:
    struct Format {
        int rate = 0;
        int channels = 0;
    };
    // Fills `bytes` bytes of interleaved signed 16-bit samples in the device's format.
    using Fill = std::function<void(unsigned char* out, int bytes)>;

    // The device's format when it is open and plays signed 16-bit samples; nothing otherwise.
    [[nodiscard]] static std::optional<Format> DeviceFormat();

    // Starts at once on a free channel; a stream with no device or no free channel stays silent.
    explicit AudioStream(Fill fill);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    ~AudioStream();

    [[nodiscard]] bool playing() const { return channel_ >= 0; }

  private:
    static void Effect(int channel, void* stream, int bytes, void* self);
    Fill fill_;
    std::unique_ptr<unsigned char[]> silence_;
    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
};

}  // namespace engine
