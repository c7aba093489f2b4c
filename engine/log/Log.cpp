/*
 * Passes each log line to the capture sink, to spdlog, or to both, according to one process-wide
 * state guarded by a mutex. The setters change that state, and Write takes a snapshot of it for
 * each line.
 */
#include "engine/log/Log.h"

#include <spdlog/spdlog.h>

#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    Log::Sink capture;
    LogLevel level = LogLevel::Info;
    bool echo = false;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    Sink capture;
    bool echo;
    LogLevel threshold;
    {
        // The lock covers only the copying. The sink runs after it is released, so a sink that
        // logs or calls a setter does not deadlock on this non-recursive mutex.
        std::lock_guard lock(s.mutex);
        capture = s.capture;
        echo = s.echo || !capture;
        threshold = s.level;
    }
    if (capture) capture(level, message);
    if (!echo || level < threshold) return;
    switch (level) {
        case LogLevel::Debug:
            spdlog::debug("{}", message);
            break;
        case LogLevel::Info:
            spdlog::info("{}", message);
            break;
        case LogLevel::Warning:
            spdlog::warn("{}", message);
            break;
        case LogLevel::Error:
            spdlog::error("{}", message);
            break;
    }
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
    // spdlog needs lowering only for debug lines; Write itself enforces the Warning and Error
    // thresholds.
    spdlog::set_level(level == LogLevel::Debug ? spdlog::level::debug : spdlog::level::info);
}

void Log::SetCapture(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().capture = std::move(sink);
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

}  // namespace engine
