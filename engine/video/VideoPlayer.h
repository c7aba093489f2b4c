#pragma once
// Plays a video from a URL (a file path, or http(s) read by FFmpeg's own protocol) into a texture
// (the same object for the player's whole life, so a picture can be bound to it once), with its
// sound on the audio device. Decoding runs on a worker
// (VideoDecoder); each frame the main thread only swaps in the picture that is due.
//
// Contracts:
//  - Prepare() opens `url` in the background; prepareCompleted is raised from Update once the first
//    frame is decoded. A URL that cannot be played raises errorReceived instead and the player
//    stays unprepared (it never plays).
//  - Play() on an unprepared player (or one whose url changed since) prepares it and plays once
//    prepared.
//  - loopPointReached is raised (once per play-through) when the last frame was shown, when the
//    stream broke off, and on the frame after SetTime moved to or past the end (SetTime(+inf)).
//  - Stop() stops the worker and forgets the video (isPrepared becomes false); disabling or
//    destroying the component stops it too. The last picture stays in the texture.
#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Texture.h"

namespace engine {

class AudioStream;
class VideoDecoder;

class VideoPlayer : public Component {
  public:
    std::string url;
    bool playOnAwake = false;
    // 0..1, times the group's gain (the effects volume in the game).
    float volume = 1;
    AudioMixerGroupPtr outputAudioMixerGroup;
    // Decoder threads; the worker itself is one more.
    int decoderThreads = 2;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*, const std::string&> errorReceived;

    VideoPlayer();
    ~VideoPlayer() override;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    // Seconds from the start; at or past the end the video ends on the next frame.
    void SetTime(double seconds);

    [[nodiscard]] bool isPrepared() const { return prepared_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Paused by Pause(); neither before the first Play nor after the end.
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] double length() const;
    // Index of the frame shown, -1 before the first.
    [[nodiscard]] long frame() const { return frame_; }
    [[nodiscard]] long frameCount() const;
    // Empty (0 x 0) until the first video is prepared; then that video's size, its pixels the frame shown.
    [[nodiscard]] const TexturePtr& texture() const { return texture_; }
    // Why the last video could not play; empty otherwise.
    [[nodiscard]] const std::string& error() const { return error_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    // While the app is paused (the window minimised) frames stop, so the sound stops with them and
    // both go on together on resume.
    void OnApplicationPause(bool paused) override;

  private:
    void ShowDueFrame();
    void End();
    void StartSound();

    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<AudioStream> sound_;
    std::shared_ptr<std::atomic<float>> gain_;
    TexturePtr texture_;
    std::string error_;
    std::string decoderUrl_;  // the URL the decoder was opened with
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool playWhenPrepared_ = false;
    bool ended_ = false;
    bool endPending_ = false;
    double time_ = 0;
    long frame_ = -1;
};

}  // namespace engine
