/*
 * Installs a controlled clock, log capture and data folder into the engine's process-wide state,
 * and drives its frames by hand. Frames and Advance move the clock and the engine by the same
 * step, and both RunUntil variants build on Frames. Since the engine holds pointers into this
 * object, the destructor must detach them.
 */
#include "World.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"

namespace test {
namespace {
void ResetProcess() {
    engine::Engine::Get().Reset();
    engine::ProcessState::ResetAll();
}
}  // namespace

World::World() {
    ResetProcess();
    char pattern[] = "/tmp/trivia-test-XXXXXX";
    dataDir_ = ::mkdtemp(pattern);
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::SetRecordOpenedUrls(true);
    engine::Clock::Install(&clock_);
    // The callback holds `this`, so the destructor clears it before the log members go away.
    engine::Log::SetCapture([this](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(logMutex_);
        log_.push_back({level, std::string(text)});
    });
    engine::Log::SetEcho(std::getenv("TRIVIA_TEST_LOG") != nullptr);
}

World::~World() {
    // The reset runs while the capture and the clock are still installed, so shutdown code can
    // still use both.
    ResetProcess();
    engine::Log::SetCapture(nullptr);
    engine::Clock::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void World::Load(std::function<void(engine::Scene&)> builder, const std::string& name) {
    engine::SceneManager::Register(name, std::move(builder));
    LoadScene(name);
}

void World::LoadScene(const std::string& name) {
    engine::SceneManager::LoadScene(name);
}

void World::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so code inside the frame already sees the new time.
        clock_.AdvanceSeconds(kStep);
        engine::Engine::Get().RunFrame(kStep);
    }
}

void World::Advance(double seconds, double step) {
    // Counting whole steps avoids a drifting float sum adding or losing a frame.
    const long steps = static_cast<long>(seconds / step + 0.5);
    for (long i = 0; i < steps; ++i) {
        clock_.AdvanceSeconds(step);
        engine::Engine::Get().RunFrame(step);
    }
}

bool World::RunUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    // The timeout counts simulated time, so 5 seconds is about 300 frames however fast they run.
    // The condition is tested before the first frame and once more after the last.
    for (double t = 0; t < timeoutSeconds; t += kStep) {
        if (condition()) return true;
        Frames(1);
    }
    return condition();
}

bool World::RunUntilReal(const std::function<bool()>& condition, double timeoutSeconds) {
    // The deadline is wall-clock time, yet each pass still moves game time by kStep, so game time
    // can run ahead of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

bool World::LogContains(std::string_view text) const {
    return LogCount(text) > 0;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
size_t World::LogCount(std::string_view text) const {
    size_t n = 0;
    for (auto& line : log_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

const std::vector<std::string>& World::openedUrls() const {
    return engine::Application::openedUrls();
}

}  // namespace test
