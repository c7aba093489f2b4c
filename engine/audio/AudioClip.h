#pragma once
// A decoded sound (WAV or OGG) ready to play, shared by the sources that play it. Its length is
// known even when no device is open (WAV files; OGG files then count as empty).
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
  public:
    // A file under the assets folder ("sounds/click.wav") or an absolute path; nullptr (logged)
    // when it is missing or cannot be decoded.
    [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A silent clip of the given length, for layouts without a sound yet and for tests.
    [[nodiscard]] static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);

    AudioClip(std::string name, float length, Mix_Chunk* chunk);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    [[nodiscard]] const std::string& name() const { return name_; }
    // Seconds.
    [[nodiscard]] float length() const { return length_; }
    [[nodiscard]] Mix_Chunk* chunk() const { return chunk_; }

  private:
    std::string name_;
    float length_;
    Mix_Chunk* chunk_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
