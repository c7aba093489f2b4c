#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioStream.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/video/VideoDecoder.h"

namespace engine {
namespace {
// A long hitch (a window dragged, a debugger stop) must not jump the video ahead by its length.
constexpr double kMaxStep = 0.25;
// A stream that stalls past its length (a server that stops sending) ends instead of freezing.
constexpr double kEndGrace = 2;
}  // namespace

VideoPlayer::VideoPlayer()
    : gain_(std::make_shared<std::atomic<float>>(1.0f)), texture_(std::make_shared<Texture>()) {}

VideoPlayer::~VideoPlayer() {
    // The sound reads the decoder's samples: stop it first.
    sound_.reset();
    decoder_.reset();
}

double VideoPlayer::length() const {
    return prepared_ ? decoder_->info().length : 0;
}

long VideoPlayer::frameCount() const {
    return prepared_ ? decoder_->info().frameCount : 0;
}

void VideoPlayer::Prepare() {
    Stop();
    VideoDecoderOptions options;
    options.decoderThreads = decoderThreads;
    if (auto format = AudioStream::DeviceFormat())
        options.audio = VideoAudioFormat{format->rate, format->channels};
    decoder_ = std::make_unique<VideoDecoder>(url, options);
    decoderUrl_ = url;
}

void VideoPlayer::Play() {
    if (url != decoderUrl_) Stop();  // a new URL: the old video is not played
    if (!prepared_) {
        if (!decoder_) Prepare();
        playWhenPrepared_ = true;
        return;
    }
    if (playing_) return;
    if (ended_) {
        // Played to its end before: play it again from the start.
        ended_ = false;
        endPending_ = false;
        time_ = 0;
        decoder_->Seek(0);
    }
    playing_ = true;
    paused_ = false;
    StartSound();
    ShowDueFrame();
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    sound_.reset();
}

void VideoPlayer::Stop() {
    sound_.reset();
    decoder_.reset();
    decoderUrl_.clear();
    prepared_ = playing_ = paused_ = playWhenPrepared_ = ended_ = endPending_ = false;
    time_ = 0;
    frame_ = -1;
}

void VideoPlayer::SetTime(double seconds) {
    if (!prepared_ || std::isnan(seconds)) return;
    if (seconds >= length()) {
        time_ = length();
        endPending_ = true;
        return;
    }
    time_ = std::max(0.0, seconds);
    ended_ = endPending_ = false;
    decoder_->Seek(time_);
}

void VideoPlayer::StartSound() {
    if (!decoder_->info().hasAudio || sound_) return;
    VideoDecoder* decoder = decoder_.get();
    auto gain = gain_;
    sound_ = std::make_unique<AudioStream>(
        [decoder, gain](unsigned char* out, int bytes) { decoder->ReadAudio(out, bytes, gain->load()); });
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Stop();
}

void VideoPlayer::OnApplicationPause(bool paused) {
    if (paused)
        sound_.reset();
    else if (playing_)
        StartSound();
}

void VideoPlayer::Update() {
    if (!decoder_) return;
    if (!prepared_) {
        switch (decoder_->state()) {
            case VideoDecoder::State::Opening:
                return;
            case VideoDecoder::State::Failed: {
                error_ = decoder_->error();
                const bool wanted = playWhenPrepared_;
                Stop();
                Log::Warning("Video: cannot play " + url + ": " + error_);
                errorReceived.Raise(this, error_);
                if (wanted) loopPointReached.Raise(this);
                return;
            }
            case VideoDecoder::State::Ready: {
                const VideoInfo& info = decoder_->info();
                if (texture_->width != info.width || texture_->height != info.height) {
                    texture_->width = info.width;
                    texture_->height = info.height;
                    texture_->pixels.assign(
                        static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4, 0);
                    texture_->MarkChanged();
                }
                prepared_ = true;
                ShowDueFrame();
                const bool play = playWhenPrepared_;
                playWhenPrepared_ = false;
                prepareCompleted.Raise(this);
                if (play && prepared_) Play();
                return;
            }
        }
    }
    const float group = outputAudioMixerGroup ? outputAudioMixerGroup->gain() : 1.0f;
    gain_->store(std::clamp(volume, 0.0f, 1.0f) * group);
    if (endPending_) {
        End();
        return;
    }
    if (!playing_) return;
    time_ += std::min(static_cast<double>(Time::unscaledDeltaTime()), kMaxStep);
    ShowDueFrame();
    if (decoder_->finished() || time_ > length() + kEndGrace) End();
}

void VideoPlayer::ShowDueFrame() {
    // The first picture shows as soon as it is decoded, even where the stream starts a little late.
    const double firstSlack = 0.5 / std::max(1.0, decoder_->info().frameRate);
    auto due = decoder_->TakeFrameDue(frame_ < 0 ? std::max(time_, firstSlack) : time_);
    if (!due) return;
    // A swap, not a copy: the old pixels go back to the decoder for its next frame.
    texture_->pixels.swap(due->pixels);
    texture_->MarkChanged();
    frame_ = due->index;
    decoder_->Recycle(std::move(due->pixels));
}

void VideoPlayer::End() {
    playing_ = paused_ = false;
    endPending_ = false;
    ended_ = true;
    sound_.reset();
    if (decoder_ && prepared_) frame_ = std::max(frame_, decoder_->info().frameCount - 1);
    loopPointReached.Raise(this);
}

}  // namespace engine
