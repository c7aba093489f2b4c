#pragma once
// The headless test world: the engine with no renderer, a manual device clock, a private data
// folder, captured log lines and recorded URL openings. Constructing one resets every process-wide
// object (ProcessState), so no test leaks into the next; destroying it resets them again.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"

namespace test {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class World {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Registers the builder under the name and loads it at once (Single mode).
    void Load(std::function<void(engine::Scene&)> builder, const std::string& name = "Test");
    void LoadScene(const std::string& name);

    // Runs n frames of kStep each, moving game time, real time and the device clock together.
    void Frames(int n = 1);
    // Runs frames of `step` until `seconds` have passed.
    void Advance(double seconds, double step = kStep);
    // Runs frames until the condition holds; false if it still fails after `timeoutSeconds`.
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);
    // Like RunUntil, but also sleeps a little between frames: for real sockets and threads.
    bool RunUntilReal(const std::function<bool()>& condition, double timeoutSeconds = 5.0);

    [[nodiscard]] engine::ManualClock& clock() { return clock_; }
    // Sets the device's local date and time (the UTC offset stays, -3 h by default).
    void SetLocalNow(engine::DateTime local) { clock_.SetLocalNow(local); }

    [[nodiscard]] const std::vector<LogLine>& log() const { return log_; }
    [[nodiscard]] bool LogContains(std::string_view text) const;
    [[nodiscard]] size_t LogCount(std::string_view text) const;
    void ClearLog() { log_.clear(); }

    [[nodiscard]] const std::string& dataDir() const { return dataDir_; }
    [[nodiscard]] const std::vector<std::string>& openedUrls() const;

  private:
    engine::ManualClock clock_;
    std::vector<LogLine> log_;
    std::mutex logMutex_;  // workers (page decoders) may log while a frame runs
    std::string dataDir_;
};

}  // namespace test
