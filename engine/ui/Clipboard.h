#pragma once
// The system clipboard. The text copied last is kept in the process (what tests read); the window
// back end installs a writer that hands it to the desktop's clipboard as well.
#include <functional>
#include <string>

namespace engine {

class Clipboard {
  public:
    static void SetText(const std::string& text);
    // The text copied last in this process; empty before the first copy.
    [[nodiscard]] static const std::string& text();
    // nullptr: copies stay in the process.
    static void SetSystemWriter(std::function<void(const std::string&)> writer);
};

}  // namespace engine
