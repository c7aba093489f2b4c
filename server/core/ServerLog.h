#pragma once
// The server's log: spdlog, safe from every worker thread. Never given a token, a password or a
// body that carries one.
#include <string_view>

namespace server {

class ServerLog {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Quiet drops Info lines (tests, the embedded server).
    static void SetQuiet(bool quiet);
};

}  // namespace server
