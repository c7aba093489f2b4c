#pragma once
// Demuxes and decodes one video (a file path or an http(s) URL, read by FFmpeg's own protocols) on a
// worker thread of its own, into a small bounded queue of RGBA frames and a ring of sound samples
// in the output device's format. The owner polls it from the main thread; the sound ring is read
// from the audio thread. Destroying it stops the worker (a blocking network read is interrupted)
// and joins it before returning.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double length = 0;  // seconds
    double frameRate = 0;
    long frameCount = 0;
    bool hasAudio = false;
};

struct VideoFrame {
    double time = 0;              // seconds from the start of the video
    long index = 0;               // 0-based
    std::vector<uint8_t> pixels;  // RGBA rows from the top, width * 4 bytes each, then some padding
};

// Interleaved signed 16-bit samples; the only format the engine's audio device opens with.
struct VideoAudioFormat {
    int rate = 44100;
    int channels = 2;
};

struct VideoDecoderOptions {
    size_t queueFrames = 4;
    int decoderThreads = 1;
    // No sound is decoded without a format (no device, or the caller wants picture only).
    std::optional<VideoAudioFormat> audio;
    // Seconds a network read may stall before the video counts as broken.
    double stallSeconds = 10;
};

class VideoDecoder {
  public:
    enum class State { Opening, Ready, Failed };

    // Starts the worker at once; it opens the URL, reads the header and decodes the first frame
    // before reporting Ready, so a Ready video shows its first frame without waiting.
    VideoDecoder(std::string url, VideoDecoderOptions options);
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;
    ~VideoDecoder();

    [[nodiscard]] State state() const { return state_.load(); }
    // Valid once state() is Ready.
    [[nodiscard]] const VideoInfo& info() const { return info_; }
    // Why the video failed; empty otherwise.
    [[nodiscard]] std::string error() const;

    // The latest queued frame whose time is at most `time` (earlier due frames are recycled), or
    // nothing when none is due yet.
    [[nodiscard]] std::optional<VideoFrame> TakeFrameDue(double time);
    // Hands a shown frame's buffer back for reuse.
    void Recycle(std::vector<uint8_t> pixels);
    // True once the worker read the whole stream (or the stream broke off) and every frame was taken.
    [[nodiscard]] bool finished() const;
    // Moves to `time` seconds: queued frames and sound are dropped, decoding resumes at the key
    // frame before it and frames before `time` are skipped.
    void Seek(double time);

    // Called from the audio thread: fills `bytes` of output with sound at `gain` (0..1), silence
    // where none was decoded yet.
    void ReadAudio(uint8_t* out, int bytes, float gain);

  private:
    struct Codecs;
    void Run();
    bool Open(Codecs& c);
    void DecodeLoop(Codecs& c);
    bool PushVideo(Codecs& c, double time);
    void PushAudio(Codecs& c);
    void Fail(const std::string& why);
    static int Interrupt(void* self);

    const std::string url_;
    const VideoDecoderOptions options_;
    VideoInfo info_;
    std::atomic<State> state_{State::Opening};
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<VideoFrame> frames_;
    std::vector<std::vector<uint8_t>> spare_;
    std::string error_;
    bool eof_ = false;
    std::optional<double> seekTo_;
    double skipBefore_ = -1;

    std::mutex audioMutex_;
    std::vector<int16_t> audio_;  // ring of interleaved samples
    size_t audioRead_ = 0, audioSize_ = 0;

    std::thread worker_;
};

}  // namespace engine
