// A frame of Home for a returning player, against the embedded server as the client runs it: drawn
// in full by SDL's software renderer at the window's first size (540 x 960) and at the design size
// of headless runs (1080 x 1920), and the frame at rest in which nothing changed (update, layout
// and the comparison of the draw list; nothing painted).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "engine/platform/Renderer.h"
#include "game/core/ClientSettings.h"
#include "game/core/PrefsKeys.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "server/EmbeddedServer.h"
#include "server/TriviaServer.h"
#include "services/Services.h"
#include "services/analytics/JsonLinesAnalytics.h"
#include "services/backend/HttpGameBackend.h"
#include "services/crash/FileCrashReports.h"
#include "services/platform/DesktopAppleSignIn.h"
#include "services/platform/DesktopGameServicesSignIn.h"
#include "services/push/DesktopPushMessaging.h"

namespace {

using nlohmann::json;

// The client of app/trivia, wired the same way, left on Home.
class HomeAtRest {
  public:
    // The order of the steps matters: the server must be up before its address can be read and the
    // player seeded, the services need that address, and they and the renderer are installed
    // before the first scene loads. When the constructor returns, Home is already settled.
    HomeAtRest(int width, int height) : dir_(TempDir()) {
        engine::Application::SetPersistentDataPath(dir_);
        server_ = std::make_unique<server::EmbeddedServer>(dir_);
        const std::string base = server_->baseUrl();
        // The account is created under this machine's own device identifier, the same one the game
        // services sign-in below gets with a "desktop-" prefix.
        SeedReturningPlayer(engine::SystemInfo::deviceUniqueIdentifier());
        game::prefs::Set(game::prefs::kTutorialSeen, 1);  // no first-visit pop-ups over Home
        game::prefs::Set(game::prefs::kHowsToPlay, 1);
        // The setting takes the address with a trailing slash, while the services below take it
        // without one.
        game::ClientSettings::Get().serverUrl = base + "/";
        backend_ = std::make_unique<services::HttpGameBackend>(base);
        analytics_ = std::make_unique<services::JsonLinesAnalytics>(dir_ + "/analytics.jsonl");
        gameServices_ = std::make_unique<services::DesktopGameServicesSignIn>(
            engine::Http::Transport(), base, "desktop-" + engine::SystemInfo::deviceUniqueIdentifier());
        apple_ = std::make_unique<services::DesktopAppleSignIn>(engine::Http::Transport(), base,
                                                                dir_ + "/apple-sign-in.json");
        crash_ = std::make_unique<services::FileCrashReports>(dir_ + "/crash-reports.log");
        // Only raw pointers are handed over. This object keeps ownership, so the destructor has to
        // install an empty set before the services are destroyed.
        services::Services::Install(
            {backend_.get(), analytics_.get(), gameServices_.get(), apple_.get(), crash_.get(), &push_});
        renderer_ = engine::Renderer::Create({engine::Renderer::Backend::Offscreen, width, height, ""});
        if (!renderer_) throw std::runtime_error("no off-screen renderer");
        renderer_->Install();
        scenes::SceneRegistry::RegisterAll();
        engine::SceneManager::LoadScene(scenes::StartScene::kName);
        Settle();
    }
    // Process state and the engine are reset first, while the services and the renderer they may
    // use still exist. The server stops before its folder is removed. The service objects
    // themselves go last, as members, after this body has run.
    ~HomeAtRest() {
        engine::ProcessState::ResetAll();
        engine::Engine::Get().Reset();
        services::Services::Install({});
        renderer_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    [[nodiscard]] engine::Renderer& renderer() { return *renderer_; }
    // The step passed is the same 1/60 on every call, however long the frame really took, so
    // settling and the timed loops advance the engine alike.
    static void Frame() { engine::Engine::Get().RunFrame(1.0 / 60); }

  private:
    static std::string TempDir() {
        // mkdtemp writes the unique name over the six X's in place, so the pattern must be a
        // mutable string. The same string is then returned as the path.
        std::string pattern = "/tmp/trivia-home-frame-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        return pattern;
    }

    // Talks to the server directly over HTTP, without the client's services. Sign-in comes first
    // because the other two calls send the session token it returns. Any failure throws, so no
    // benchmark runs on a half-seeded player.
    void SeedReturningPlayer(const std::string& device) {
        httplib::Client client("127.0.0.1", server_->server().port());
        auto post = [&](const std::string& path, const json& body, const std::string& token) {
            httplib::Headers headers;
            // Sign-in passes an empty token, as none exists yet, and then the header is left out.
            if (!token.empty()) headers.emplace("X-Session-Token", token);
            auto r = client.Post(path, headers, body.dump(), "application/json");
            if (!r || r->status != 200) throw std::runtime_error("seeding failed: " + path);
            return json::parse(r->body);
        };
        const std::string token = post("/game/SignInWithCustomId",
                                       {{"customId", device}, {"createAccount", true}}, "")["sessionToken"];
        post("/game/SetDisplayName", {{"displayName", "Jugadora Banco"}}, token);
        post("/game/CallServerFunction",
             {{"functionName", "UpdateInternalData"},
              {"functionParameter", {{"idKey", "Terms"}, {"idValue", 1}}}},
             token);
    }

    // Frames in real time until Home has been shown for three seconds with no request in flight for
    // the last one: the counters have counted up, the pictures have arrived.
    static void Settle() {
        using clock = std::chrono::steady_clock;
        const auto giveUp = clock::now() + std::chrono::seconds(30);
        auto quietSince = clock::now();
        // The maximum time point stands for "Home not seen yet". It is replaced once, on the first
        // frame that finds Home active.
        auto homeSince = clock::time_point::max();
        while (clock::now() < giveUp) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = clock::now();
            // Each frame with a request in flight restarts the quiet second.
            if (engine::Http::Client().activeCount() > 0) quietSince = now;
            engine::Scene* scene = engine::SceneManager::GetActiveScene();
            if (scene && scene->name() == "Home" && homeSince == clock::time_point::max()) homeSince = now;
            // Both waits must have passed. If Home appears at 4.0 s and the last request is seen
            // at 6.5 s, the first test holds after 7.0 s and the second after 7.5 s, so the loop
            // ends just after 7.5 s.
            if (homeSince != clock::time_point::max() && now - homeSince > std::chrono::seconds(3) &&
                now - quietSince > std::chrono::seconds(1))
                return;
        }
        throw std::runtime_error("Home did not settle");
    }

    // Holds the server's data, the analytics and crash logs and the Apple sign-in file, and is
    // unique to each instance.
    std::string dir_;
    std::unique_ptr<server::EmbeddedServer> server_;
    std::unique_ptr<services::HttpGameBackend> backend_;
    std::unique_ptr<services::JsonLinesAnalytics> analytics_;
    std::unique_ptr<services::DesktopGameServicesSignIn> gameServices_;
    std::unique_ptr<services::DesktopAppleSignIn> apple_;
    std::unique_ptr<services::FileCrashReports> crash_;
    services::DesktopPushMessaging push_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// One Home at a time, kept across the calls Google Benchmark makes to size its runs.
std::unique_ptr<HomeAtRest>& Current() {
    static std::unique_ptr<HomeAtRest> home;
    return home;
}

// Returns the Home already built if the size matches, so repeated calls for one benchmark case
// skip the start-up and settling.
HomeAtRest& HomeOfSize(int width, int height) {
    static int w = 0, h = 0;
    auto& home = Current();
    if (!home || w != width || h != height) {
        // The old Home must be gone before the new one is built. With the assignment alone, its
        // destructor would run after the new constructor and reset the engine and services just
        // set up.
        home.reset();
        home = std::make_unique<HomeAtRest>(width, height);
        // Recorded only once construction has succeeded. If it throws, the pointer stays empty and
        // the next call builds again.
        w = width;
        h = height;
    }
    return *home;
}

void BM_HomeDrawnFrame(benchmark::State& state) {
    // Fetched before the timed loop, so building and settling Home are not measured.
    HomeAtRest& home = HomeOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const uint64_t before = home.renderer().paintedFrames();
    for (auto _ : state) {
        // Forces a full paint; otherwise an unchanged frame would be compared and not drawn.
        home.renderer().Invalidate();
        HomeAtRest::Frame();
    }
    // The renderer's count runs on across calls, hence the difference. It is divided by the
    // iterations: 200 paints in 200 iterations report 1, meaning every frame was drawn.
    state.counters["painted"] = benchmark::Counter(
        static_cast<double>(home.renderer().paintedFrames() - before), benchmark::Counter::kAvgIterations);
}
// Arguments are width, then height. Run in registration order, the sizes alternate across the two
// benchmarks, so each of the four cases builds its own Home.
BENCHMARK(BM_HomeDrawnFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_HomeFrameAtRest(benchmark::State& state) {
    HomeAtRest& home = HomeOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const uint64_t before = home.renderer().paintedFrames();
    // Nothing is invalidated here, so "painted" should come out as 0; a higher value means some
    // iterations included drawing and the time is not that of a frame at rest.
    for (auto _ : state) HomeAtRest::Frame();
    state.counters["painted"] = benchmark::Counter(
        static_cast<double>(home.renderer().paintedFrames() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeFrameAtRest)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Selects SDL's silent audio driver before anything can open a device. The final 0 keeps a
    // value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Current().reset();  // before the engine's statics go
    benchmark::Shutdown();
    return 0;
}
