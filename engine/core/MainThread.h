#pragma once
// Work handed to the main thread from any thread; run at the start of the next frame, in order.
#include <functional>

namespace engine {

class MainThread {
  public:
    static void Post(std::function<void()> work);
    // Runs what was posted before this call; called by the Engine.
    static void Drain();
    static void Clear();
    [[nodiscard]] static bool IsMainThread();
    static void MarkMainThread();
};

}  // namespace engine
