#include "server/core/ServerLog.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>

namespace server {

namespace {
std::atomic<bool> quiet{false};

// Standard error, so that the base URL stays the first line of standard output.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made =
            std::make_shared<spdlog::logger>("server", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        made->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [server] %v");
        return made;
    }();
    return *logger;
}
}  // namespace

void ServerLog::Info(std::string_view message) {
    if (!quiet) Logger().info("{}", message);
}
void ServerLog::Warning(std::string_view message) {
    Logger().warn("{}", message);
}
void ServerLog::Error(std::string_view message) {
    Logger().error("{}", message);
}
void ServerLog::SetQuiet(bool q) {
    quiet = q;
}

}  // namespace server
