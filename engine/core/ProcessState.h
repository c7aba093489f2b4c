#pragma once
// Registry of resets for process-wide state (static event lists, settings objects, caches), so
// that a test world starts from a fresh process state. Production code never calls ResetAll.
#include <functional>

namespace engine {

class ProcessState {
  public:
    // Registers a reset; returns true so that it can initialise a static: `static bool r = ...`.
    static bool OnReset(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace engine
