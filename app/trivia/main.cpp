// trivia: the game client. See --help.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "AutoplayBot.h"
#include "ClientOptions.h"
#include "QuitOnSignal.h"
#include "WhoAmI.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Renderer.h"
#include "game/core/ClientSettings.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "server/EmbeddedServer.h"
#include "services/Services.h"
#include "services/accounts/HttpAccountApi.h"
#include "services/analytics/JsonLinesAnalytics.h"
#include "services/backend/HttpGameBackend.h"
#include "services/crash/FileCrashReports.h"
#include "services/database/HttpRealtimeDatabase.h"
#include "services/identity/HttpIdentityProvider.h"
#include "services/platform/DesktopAppleSignIn.h"
#include "services/platform/DesktopGameServicesSignIn.h"
#include "services/push/DesktopPushMessaging.h"

namespace {

// Decides when the screen has settled for a screenshot: the wanted scene (any, without
// --exit-on-scene) has been shown for a second and no request was in flight for half a second.
class SettleWatch {
  public:
    static constexpr double kSceneAge = 1.0;
    static constexpr double kQuiet = 0.5;
    static constexpr double kGiveUp = 30.0;

    void SceneShown() { sceneSince_ = engine::Time::realtimeSinceStartup(); }
    [[nodiscard]] bool Settled() {
        const double now = engine::Time::realtimeSinceStartup();
        if (engine::Http::Client().activeCount() > 0) quietSince_ = now;
        if (now > kGiveUp) return true;
        return sceneSince_ >= 0 && now - sceneSince_ >= kSceneAge && now - quietSince_ >= kQuiet;
    }

  private:
    double sceneSince_ = -1;
    double quietSince_ = 0;
};

// Plays the games with the bot, frame after frame with a fixed step and no pacing, so the bot's
// waits and the question timers take no real time; only the server's replies do.
int RunAutoplay(const ClientOptions& options, engine::Renderer& renderer) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    std::string pending;
    if (!options.screenshots.empty()) std::filesystem::create_directories(options.screenshots);
    auto saver = engine::Engine::Get().render.Connect([&] {
        if (pending.empty()) return;
        renderer.RenderFrame();
        renderer.SavePng(options.screenshots + "/" + pending + ".png");
        pending.clear();
    });
    AutoplayBot bot(options.autoplay, std::cout, [&](const std::string& name) {
        if (!options.screenshots.empty()) pending = name;
    });
    constexpr double kStep = 1.0 / 60.0;
    while (!engine::Application::quitRequested() && !bot.done()) {
        engine::Engine::Get().RunFrame(kStep);
        bot.Step();
        if (engine::Http::Client().activeCount() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!pending.empty()) engine::Engine::Get().RunFrame(kStep);
    return bot.exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ClientOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::cerr << "trivia: " << error << "\n\n" << ClientOptions::kHelp;
        return 2;
    }
    if (options->help) {
        std::cout << ClientOptions::kHelp;
        return 0;
    }

    if (!options->dataDir.empty()) {
        std::filesystem::create_directories(options->dataDir);
        engine::Application::SetPersistentDataPath(std::filesystem::absolute(options->dataDir).string());
    }
    const std::string dataDir = engine::Application::persistentDataPath();
    engine::Application::SetPlatform(options->platform);
    const QuitOnSignal quitOnSignal;

    std::unique_ptr<server::EmbeddedServer> embedded;
    std::string baseUrl = options->server;
    if (baseUrl.empty()) {
        try {
            embedded = std::make_unique<server::EmbeddedServer>(dataDir);
        } catch (const std::exception& e) {
            std::cerr << "trivia: the embedded server did not start: " << e.what() << "\n";
            return 1;
        }
        baseUrl = embedded->baseUrl();
    }
    if (options->whoami) {
        const int status = PrintWhoAmI(baseUrl, options->platform, std::cout, std::cerr);
        // The engine's process-wide parts go before the statics they hold on to, as at the end.
        engine::ProcessState::ResetAll();
        engine::Engine::Get().Reset();
        return status;
    }
    auto& settings = game::ClientSettings::Get();
    settings.serverUrl = baseUrl + "/";

    services::HttpGameBackend backend(baseUrl);
    services::JsonLinesAnalytics analytics(dataDir + "/analytics.jsonl");
    services::DesktopGameServicesSignIn gameServices(
        engine::Http::Transport(), baseUrl, "desktop-" + engine::SystemInfo::deviceUniqueIdentifier());
    services::DesktopAppleSignIn apple(engine::Http::Transport(), baseUrl, dataDir + "/apple-sign-in.json");
    services::FileCrashReports crashReports(dataDir + "/crash-reports.log");
    services::DesktopPushMessaging pushMessaging;
    // The account API lives under the same base URL as the question service.
    services::HttpAccountApi accounts(
        settings.QuestionServiceBase().empty() ? settings.serverUrl : settings.QuestionServiceBase());
    services::HttpIdentityProvider identity(baseUrl);
    services::HttpRealtimeDatabase database(baseUrl, identity);
    services::Services::Install({&backend, &analytics, &gameServices, &apple, &crashReports, &pushMessaging,
                                 &accounts, &identity, &database});
    // The player of the last run is signed in again (the session lives in the secure store).
    identity.Restore();

    engine::Renderer::Options render;
    render.title = "Trivolta";
    const bool shooting = !options->screenshot.empty();
    const bool autoplay = options->autoplay > 0;
    // Headless still draws, off-screen, so that timings include the drawing a window would do; the
    // autoplay bot draws only when it keeps pictures.
    render.backend = autoplay ? (options->screenshots.empty() ? engine::Renderer::Backend::None
                                                              : engine::Renderer::Backend::Offscreen)
                     : shooting || options->headless ? engine::Renderer::Backend::Offscreen
                                                     : engine::Renderer::Backend::Window;
    if (render.backend == engine::Renderer::Backend::Window) {
        render.width = 540;
        render.height = 960;
    }
    auto renderer = engine::Renderer::Create(render);
    if (!renderer) {
        std::cerr << "trivia: no window could be opened; try --headless\n";
        return 1;
    }
    // The bot draws only the frames it keeps, so that its games do not wait for the drawing.
    if (!autoplay) renderer->Install();

    int status = 0;
    SettleWatch settle;
    bool wanted = options->exitOnScene.empty();
    bool exitAfterFrame = false;
    auto loaded = engine::SceneManager::sceneLoaded.Connect([&](engine::Scene* scene, engine::LoadSceneMode) {
        engine::Log::Info("Scene shown: " + scene->name());
        wanted = options->exitOnScene.empty() || scene->name() == options->exitOnScene;
        // The scene counts as shown once its first frame is drawn.
        if (!options->exitOnScene.empty() && wanted && !shooting) exitAfterFrame = true;
        if (wanted) settle.SceneShown();
    });
    auto shot = engine::Engine::Get().render.Connect([&] {
        if (exitAfterFrame) {
            engine::Application::Quit();
            return;
        }
        if (!shooting || !wanted || !settle.Settled()) return;
        if (!renderer->SavePng(options->screenshot)) status = 1;
        engine::Application::Quit();
    });

    scenes::SceneRegistry::RegisterAll();
    engine::SceneManager::LoadScene(scenes::StartScene::kName);
    if (autoplay) {
        status = RunAutoplay(*options, *renderer);
    } else {
        engine::Engine::Get().Run();
    }
    engine::PlayerPrefs::Save();
    // Scenes go before the services they call, and those before the server they talk to.
    shot.Disconnect();
    loaded.Disconnect();
    engine::ProcessState::ResetAll();
    engine::Engine::Get().Reset();
    services::Services::Install({});
    return status;
}
