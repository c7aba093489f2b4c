#pragma once
// The developer log. Lines go to spdlog; tests install a capture sink to read them back.
// Never pass a password, a token or a response body that carries one.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are dropped before reaching spdlog (the capture sink sees all).
    static void SetLevel(LogLevel level);
    // Replaces the capture sink; an empty function removes it. The sink runs on the caller's thread.
    static void SetCapture(Sink sink);
    // With a capture sink installed, lines also go to spdlog only when this is true.
    static void SetEcho(bool echo);
};

}  // namespace engine
