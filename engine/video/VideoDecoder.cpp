/*
 * The worker thread runs Open once and then DecodeLoop, which reads packets, converts pictures
 * into frames_ and appends sound to the audio_ ring. The owner takes frames with TakeFrameDue and
 * returns their buffers through Recycle, so pixel memory circulates by way of spare_. mutex_
 * guards the frame queue, spare buffers, error, end flag and seek request; audioMutex_ guards the
 * ring positions and samples, and the two are never held together. A seek is only recorded by the
 * caller and carried out by the worker, the one thread that touches the FFmpeg contexts.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {
namespace {
constexpr double kAudioRingSeconds = 4;
constexpr auto kRefillPoll = std::chrono::milliseconds(4);

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Lives on the worker's stack in Run, so every exit from Open or DecodeLoop releases it all. The
// FFmpeg free functions accept null, which lets Open give up at any step.
struct VideoDecoder::Codecs {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scale = nullptr;
    SwrContext* resample = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int videoStream = -1;
    int audioStream = -1;
    double timeBase = 0;  // seconds per video pts unit
    double startTime = 0;
    std::vector<int16_t> samples;

    ~Codecs() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resample);
        sws_freeContext(scale);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder(std::string url, VideoDecoderOptions options)
    : url_(std::move(url)), options_(options) {
    // Failures reach the game through error() and its log; FFmpeg's own console lines would repeat them.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    // With the default format this is 4 * 44100 * 2 = 352800 samples. The ring must have its size
    // before the worker starts, as its length never changes afterwards.
    if (options_.audio)
        audio_.resize(static_cast<size_t>(kAudioRingSeconds * options_.audio->rate) *
                      static_cast<size_t>(options_.audio->channels));
    worker_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// FFmpeg calls this during blocking operations, and a non-zero result aborts them. It takes no
// lock, which is why stop_ is atomic.
int VideoDecoder::Interrupt(void* self) {
    return static_cast<VideoDecoder*>(self)->stop_.load() ? 1 : 0;
}

void VideoDecoder::Fail(const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        error_ = why;
        eof_ = true;
    }
    // Set last, so whoever sees Failed also finds the message in error().
    state_ = State::Failed;
}

void VideoDecoder::Run() {
    Codecs c;
    if (!Open(c)) return;
    DecodeLoop(c);
}

bool VideoDecoder::Open(Codecs& c) {
    if (url_.empty()) {
        Fail("no URL");
        return false;
    }
    // Allocated by hand because the interrupt callback must be in place before the open starts to
    // block. A failed open frees the context and nulls the pointer, so the destructor does not
    // free it again.
    c.format = avformat_alloc_context();
    c.format->interrupt_callback = {&VideoDecoder::Interrupt, this};
    AVDictionary* opts = nullptr;
    // The option is in microseconds: 10 seconds become 10000000.
    av_dict_set_int(&opts, "rw_timeout", static_cast<int64_t>(options_.stallSeconds * 1e6), 0);
    const int opened = avformat_open_input(&c.format, url_.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (opened < 0) {
        Fail("cannot open: " + AvError(opened));
        return false;
    }
    if (const int found = avformat_find_stream_info(c.format, nullptr); found < 0) {
        Fail("no stream information: " + AvError(found));
        return false;
    }
    const AVCodec* videoCodec = nullptr;
    c.videoStream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (c.videoStream < 0 || !videoCodec) {
        Fail("no video stream");
        return false;
    }
    AVStream* vs = c.format->streams[c.videoStream];
    c.video = avcodec_alloc_context3(videoCodec);
    avcodec_parameters_to_context(c.video, vs->codecpar);
    // Zero would let FFmpeg choose the thread count itself, hence the minimum of one.
    c.video->thread_count = std::max(1, options_.decoderThreads);
    if (const int ok = avcodec_open2(c.video, videoCodec, nullptr); ok < 0) {
        Fail("cannot decode the video: " + AvError(ok));
        return false;
    }
    if (c.video->width <= 0 || c.video->height <= 0) {
        Fail("video without a picture size");
        return false;
    }
    c.timeBase = av_q2d(vs->time_base);
    // Streams need not start at zero. With a time base of 1/90000 and a start of 126000 this is
    // 1.4 seconds, which DecodeLoop subtracts from frame times and adds back when seeking.
    c.startTime = vs->start_time != AV_NOPTS_VALUE ? static_cast<double>(vs->start_time) * c.timeBase : 0;

    if (options_.audio) {
        const AVCodec* audioCodec = nullptr;
        c.audioStream = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, c.videoStream, &audioCodec, 0);
        if (c.audioStream >= 0 && audioCodec) {
            c.audio = avcodec_alloc_context3(audioCodec);
            avcodec_parameters_to_context(c.audio, c.format->streams[c.audioStream]->codecpar);
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, options_.audio->channels);
            if (avcodec_open2(c.audio, audioCodec, nullptr) < 0 ||
                swr_alloc_set_opts2(&c.resample, &outLayout, AV_SAMPLE_FMT_S16, options_.audio->rate,
                                    &c.audio->ch_layout, c.audio->sample_fmt, c.audio->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(c.resample) < 0) {
                // A sound track we cannot play leaves the picture playing in silence.
                avcodec_free_context(&c.audio);
                swr_free(&c.resample);
                c.audioStream = -1;
            }
            av_channel_layout_uninit(&outLayout);
        } else {
            c.audioStream = -1;
        }
    }

    // The worker fills info_ without a lock; this is sound because state_ turns Ready only later,
    // and callers read info_ after seeing that.
    info_.width = c.video->width;
    info_.height = c.video->height;
    const AVRational rate = av_guess_frame_rate(c.format, vs, nullptr);
    // The fallback keeps the rate above zero, since PushVideo divides by it.
    info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        info_.length = static_cast<double>(vs->duration) * c.timeBase;
    else if (c.format->duration != AV_NOPTS_VALUE && c.format->duration > 0)
        info_.length = static_cast<double>(c.format->duration) / AV_TIME_BASE;
    // Without a stored count it is estimated: 10 seconds at 25 frames per second give 250.
    info_.frameCount = vs->nb_frames > 0 ? static_cast<long>(vs->nb_frames)
                                         : static_cast<long>(std::lround(info_.length * info_.frameRate));
    info_.hasAudio = c.audioStream >= 0;
    return true;
}

// Each pass waits for room, serves a pending seek or feeds one packet, then collects every picture
// the decoder has ready. The limit is tested per packet, so a packet that releases several
// pictures can take the queue past queueFrames. After the end of the stream the worker stays in
// the wait until a seek or stop.
void VideoDecoder::DecodeLoop(Codecs& c) {
    bool draining = false;
    while (!stop_) {
        {
            std::unique_lock lock(mutex_);
            // Polled rather than woken by each frame taken: waking the worker from the main thread lets
            // the scheduler hand it the main thread's core in the middle of a frame.
            while (!(stop_ || seekTo_ || (!eof_ && frames_.size() < options_.queueFrames)))
                wake_.wait_for(lock, kRefillPoll);
            if (stop_) return;
            if (seekTo_) {
                // Taken and cleared under the lock, so a Seek that arrives during the steps below
                // is kept for the next pass.
                const double target = *seekTo_;
                seekTo_.reset();
                for (auto& f : frames_) spare_.push_back(std::move(f.pixels));
                frames_.clear();
                eof_ = false;
                draining = false;
                skipBefore_ = target;
                // Released before audioMutex_ is taken and before the file seek, which may block.
                lock.unlock();
                {
                    std::lock_guard audioLock(audioMutex_);
                    audioRead_ = audioSize_ = 0;
                }
                // Back to stream units: target 2 with a start of 1.4 and a base of 1/90000 is
                // about 306000. The backward flag picks a key frame at or before it.
                const auto ts = static_cast<int64_t>((target + c.startTime) / c.timeBase);
                av_seek_frame(c.format, c.videoStream, ts, AVSEEK_FLAG_BACKWARD);
                // Drops pictures from the old position and also ends the drained state, without
                // which the decoder would refuse new packets.
                avcodec_flush_buffers(c.video);
                if (c.audio) avcodec_flush_buffers(c.audio);
                continue;
            }
        }
        if (!draining) {
            const int read = av_read_frame(c.format, c.packet);
            if (read < 0) {
                // End of file and a stream cut off half-way end the same way: what was decoded plays.
                draining = true;
                // A null packet makes the decoder hand out the pictures it still holds back for
                // reordering.
                avcodec_send_packet(c.video, nullptr);
            } else if (c.packet->stream_index == c.videoStream) {
                avcodec_send_packet(c.video, c.packet);
            } else if (c.packet->stream_index == c.audioStream) {
                // Reached only with an open audio decoder: audioStream is -1 otherwise, which no
                // packet's index matches.
                if (avcodec_send_packet(c.audio, c.packet) >= 0) PushAudio(c);
            }
            av_packet_unref(c.packet);
        }
        bool any = false;
        while (avcodec_receive_frame(c.video, c.frame) >= 0) {
            const int64_t pts = c.frame->best_effort_timestamp;
            const double time =
                pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * c.timeBase - c.startTime;
            any |= PushVideo(c, time);
            av_frame_unref(c.frame);
        }
        // A drained decoder that yields nothing more is empty. If no picture ever made the state
        // Ready, the video counts as failed.
        if (draining && !any) {
            std::lock_guard lock(mutex_);
            eof_ = true;
            if (state_ == State::Opening) {
                error_ = "no picture in the video";
                state_ = State::Failed;
            }
        }
    }
}

// Returns false only for a picture that cannot be converted. One skipped on the way to a seek
// target still returns true, so that DecodeLoop does not take a run of skipped pictures for the
// end.
bool VideoDecoder::PushVideo(Codecs& c, double time) {
    // The converter follows each decoded frame's own format and size: a damaged stream may leave the
    // header's format unknown, and a stream may change size; every picture is scaled to the first size.
    const auto format = static_cast<AVPixelFormat>(c.frame->format);
    if (c.frame->width <= 0 || c.frame->height <= 0 || !av_pix_fmt_desc_get(format)) return false;
    c.scale = sws_getCachedContext(c.scale, c.frame->width, c.frame->height, format, info_.width,
                                   info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scale) return false;
    std::vector<uint8_t> pixels;
    long index = 0;
    {
        std::lock_guard lock(mutex_);
        // Half a frame of tolerance absorbs rounding. At 25 frames per second and target 2.0, a
        // frame at 1.96 is dropped (1.98 < 2.0) and one at 1.99 is kept.
        if (time + 0.5 / info_.frameRate < skipBefore_) return true;
        if (!spare_.empty()) {
            pixels = std::move(spare_.back());
            spare_.pop_back();
        }
        index = std::max(0L, static_cast<long>(std::lround(time * info_.frameRate)));
    }
    // The converter's vector code writes whole blocks of pixels, past the end of a row whose width is
    // not a multiple of its block: the last row needs room behind it.
    pixels.resize(static_cast<size_t>(info_.width) * static_cast<size_t>(info_.height + 1) * 4 + 64);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {info_.width * 4, 0, 0, 0};
    // Converts without holding the mutex, so the main thread can take frames meanwhile.
    sws_scale(c.scale, c.frame->data, c.frame->linesize, 0, c.frame->height, planes, strides);
    {
        std::lock_guard lock(mutex_);
        // The first frame kept ends the skipping that a seek began.
        skipBefore_ = -1;
        frames_.push_back({time, index, std::move(pixels)});
    }
    // Set after the push, so a frame is already queued when Ready is first seen.
    state_ = State::Ready;
    return true;
}

void VideoDecoder::PushAudio(Codecs& c) {
    const int channels = options_.audio->channels;
    while (avcodec_receive_frame(c.audio, c.frame) >= 0) {
        // An upper bound per channel that includes samples the resampler still holds; the actual
        // number is what swr_convert returns.
        const int room = swr_get_out_samples(c.resample, c.frame->nb_samples);
        c.samples.resize(static_cast<size_t>(std::max(room, 0)) * static_cast<size_t>(channels));
        auto* out = reinterpret_cast<uint8_t*>(c.samples.data());
        const int got = swr_convert(c.resample, &out, room,
                                    const_cast<const uint8_t**>(c.frame->extended_data), c.frame->nb_samples);
        av_frame_unref(c.frame);
        if (got <= 0) continue;
        std::lock_guard lock(audioMutex_);
        // Only what fits is stored and the rest is dropped, so unread sound is never overwritten.
        // With 800 places free, 1024 stereo samples (2048 values) store 800.
        const size_t count =
            std::min(static_cast<size_t>(got) * static_cast<size_t>(channels), audio_.size() - audioSize_);
        for (size_t i = 0; i < count; ++i)
            audio_[(audioRead_ + audioSize_ + i) % audio_.size()] = c.samples[i];
        audioSize_ += count;
    }
}

// With frames at 0.00, 0.04, 0.08 and 0.12 and a time of 0.09, the first two go to spare_, 0.08 is
// returned and 0.12 stays. The worker notices the new room at its next poll.
std::optional<VideoFrame> VideoDecoder::TakeFrameDue(double time) {
    std::optional<VideoFrame> due;
    {
        std::lock_guard lock(mutex_);
        while (!frames_.empty() && frames_.front().time <= time) {
            if (due) spare_.push_back(std::move(due->pixels));
            due = std::move(frames_.front());
            frames_.pop_front();
        }
    }
    return due;
}

void VideoDecoder::Recycle(std::vector<uint8_t> pixels) {
    std::lock_guard lock(mutex_);
    // Beyond this many spares, 6 by default, the buffer is simply freed on return.
    if (spare_.size() < options_.queueFrames + 2) spare_.push_back(std::move(pixels));
}

// A pending seek counts as unfinished, because eof_ stays set until the worker gets to it.
bool VideoDecoder::finished() const {
    std::lock_guard lock(mutex_);
    return eof_ && frames_.empty() && !seekTo_;
}

void VideoDecoder::Seek(double time) {
    {
        std::lock_guard lock(mutex_);
        // Negative times become 0, and a newer request replaces one not yet served.
        seekTo_ = std::max(0.0, time);
    }
    wake_.notify_all();
}

void VideoDecoder::ReadAudio(uint8_t* out, int bytes, float gain) {
    auto* samples = reinterpret_cast<int16_t*>(out);
    const auto wanted = static_cast<size_t>(bytes) / sizeof(int16_t);
    size_t taken = 0;
    {
        std::lock_guard lock(audioMutex_);
        if (!audio_.empty()) {
            taken = std::min(wanted, audioSize_);
            // A gain of at most 1 keeps the product within the 16-bit range.
            const float g = std::clamp(gain, 0.0f, 1.0f);
            for (size_t i = 0; i < taken; ++i)
                samples[i] =
                    static_cast<int16_t>(static_cast<float>(audio_[(audioRead_ + i) % audio_.size()]) * g);
            audioRead_ = (audioRead_ + taken) % audio_.size();
            audioSize_ -= taken;
        }
    }
    // If 2048 samples are wanted and 1500 were held, the last 548 become silence; with no ring at
    // all, the whole output does.
    std::memset(samples + taken, 0, (wanted - taken) * sizeof(int16_t));
}

}  // namespace engine
