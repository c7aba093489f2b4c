// The video player: from StartVideo on a prepared video served by trivia-server to its first frame;
// decoding a 1080x1920 H.264 clip on one core; the main thread's cost per frame while a 1080x1920
// clip plays at 30 fps (with the frames shown and dropped).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/PlayVideoAd.h"
#include "server/TriviaServer.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// A 10-second 1080x1920 clip at 30 fps with a tone, made once and kept between runs.
const std::string& TallClip() {
    // The static is filled once per process, on the first call, and keeps its result even when
    // that is the empty string of a failed encode, so callers test empty() first.
    static const std::string path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trivia-bench-videos";
        std::filesystem::create_directories(dir);
        const std::string out = (dir / "tall-1080x1920.mp4").string();
        // The clip is encoded under a .part.mp4 name and renamed only if ffmpeg succeeds, so an
        // interrupted run leaves nothing under the final name that this check would take for a
        // finished clip.
        if (!std::filesystem::exists(out)) {
            const std::string command =
                "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1080x1920:r=30:d=10 "
                "-f lavfi -i sine=f=440:d=10 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "
                "-movflags +faststart " +
                out + ".part.mp4 && mv " + out + ".part.mp4 " + out;
            if (std::system(command.c_str()) != 0) return std::string();
        }
        return out;
    }();
    return path;
}

VideoPlayer* NewPlayer() {
    Engine::Get().Reset();
    VideoPlayer* player = nullptr;
    // The lambda writes to a local through a reference, so the scene has to be built before this
    // function returns.
    SceneManager::Register(
        "Bench", [&](Scene&) { player = GameObject::Create("Video")->AddComponent<VideoPlayer>(); });
    SceneManager::LoadScene("Bench");
    Engine::Get().RunFrame(1.0 / 60);
    return player;
}

// This clock counts only the calling thread, so the difference between two readings leaves out
// sleeps and the work of other threads.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The condition is tested before the deadline, so one that already holds returns true without
// running a frame. The limit is wall time, while each turn advances the engine by a fixed 1/60 s
// however long it really took.
bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        Engine::Get().RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BM_StartVideoToFirstFrameFromTheServer(benchmark::State& state) {
    // The process id in the folder name keeps two runs at the same time from sharing a database.
    const auto dir =
        std::filesystem::temp_directory_path() / ("trivia-bench-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    server::TriviaServerOptions options;
    options.dbPath = (dir / "bench.db").string();
    options.quiet = true;
    server::TriviaServer server(options);
    server.StartThread();
    const std::string url = server.baseUrl() + "/videos/anuncio-galaxia.mp4";

    VideoPlayer* player = NewPlayer();
    game::PlayVideoAd* ad = player->gameObject()->AddComponent<game::PlayVideoAd>();
    ad->videoPlay = player;
    for (auto _ : state) {
        player->url = url;
        player->Prepare();
        // An error ends the wait early instead of using up the 10 seconds; the second isPrepared
        // test then tells success from an error or a timeout.
        if (!RunUntil([&] { return player->isPrepared() || !player->error().empty(); }, 10) ||
            !player->isPrepared()) {
            state.SkipWithError(("not prepared: " + player->error()).c_str());
            break;
        }
        const uint64_t before = player->texture()->revision;
        const long shownBefore = player->frame();
        const auto start = Clock::now();
        ad->StartVideo();
        Engine::Get().RunFrame(1.0 / 60);
        // A new texture revision proves that a frame arrived. If frame 0 was already in place
        // after preparing, the revision need not rise, so that case counts as shown too.
        const bool shown = player->frame() >= 0 && (player->texture()->revision > before || shownBefore == 0);
        // Only StartVideo and one engine frame lie between the two clock readings; preparing and
        // stopping stay out of the result.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown) state.SkipWithError("no frame after StartVideo");
        player->Stop();
    }
    // The engine is reset while the server still runs, and the server stops before the folder
    // holding its database is removed.
    Engine::Get().Reset();
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartVideoToFirstFrameFromTheServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_Decode1080x1920OnOneCore(benchmark::State& state) {
    // This first call also makes the clip if needed, which keeps the encoding out of the timed
    // loop.
    if (TallClip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        VideoDecoderOptions options;
        options.decoderThreads = 1;
        // A new decoder for each iteration means that opening the file is part of the measured
        // time.
        VideoDecoder decoder(TallClip(), options);
        // One frame at a time: taking everything due would recycle the frames in between unseen.
        long next = 0;
        while (decoder.state() != VideoDecoder::State::Failed && !decoder.finished()) {
            // Asks for the middle of the frame's interval, away from rounding at its edges: frame
            // 3 lasts from 0.1 to 0.1333 s, so due is 0.1167.
            const double due = (static_cast<double>(next) + 0.5) / 30.0;
            if (auto frame = decoder.TakeFrameDue(due)) {
                ++frames;
                next = frame->index + 1;
                decoder.Recycle(std::move(frame->pixels));
            } else {
                std::this_thread::yield();
            }
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// The fps rate is divided by wall time because of UseRealTime; this thread's CPU time would miss
// decoding done on another thread.
BENCHMARK(BM_Decode1080x1920OnOneCore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each iteration is one 30 fps frame of the engine while the clip plays; the wait for the next
// frame's moment is not timed.
void BM_MainThreadPerFrameWhilePlaying1080x1920(benchmark::State& state) {
    if (TallClip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    VideoPlayer* player = NewPlayer();
    player->url = TallClip();
    player->Prepare();
    if (!RunUntil([&] { return player->isPrepared(); }, 10)) {
        state.SkipWithError("not prepared");
        return;
    }
    player->Play();
    int64_t shown = 0, dropped = 0, frames = 0;
    double cpu = 0;
    // The frame already in place after Play is the starting point, so it is not counted as shown.
    long last = player->frame();
    auto next = Clock::now();
    for (auto _ : state) {
        // Each moment is computed from the previous one and not from now, so a slow frame does not
        // push later ones back; when late, the sleep returns at once.
        next += std::chrono::microseconds(33333);
        std::this_thread::sleep_until(next);
        const double cpuStart = ThreadCpuSeconds();
        const auto start = Clock::now();
        Engine::Get().RunFrame(1.0 / 30);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += ThreadCpuSeconds() - cpuStart;
        ++frames;
        if (player->frame() != last) {
            ++shown;
            // Going from frame 4 to frame 7 counts one shown and 7 - 4 - 1 = 2 dropped. The floor
            // of 0 keeps a step backwards from lowering the total.
            dropped += std::max(0L, player->frame() - last - 1);
            last = player->frame();
        }
        if (!player->isPlaying()) break;
    }
    // The wall time above includes waits for a core on a busy machine; this is the thread's own work.
    state.counters["cpu_us_per_frame"] = frames ? cpu / static_cast<double>(frames) * 1e6 : 0;
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["dropped"] = static_cast<double>(dropped);
    Engine::Get().Reset();
}
// 270 frames at 30 fps take 9 seconds, which fits inside the 10-second clip.
BENCHMARK(BM_MainThreadPerFrameWhilePlaying1080x1920)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(270);

}  // namespace
