/*
 * Keeps one process-wide clock in static fields: BeginFrame stores the raw delta and advances a
 * raw and a scaled total, and the getters read them back until the next frame.
 */
#pragma once
// Frame timing, set by the Engine at the start of every frame. Seconds throughout.
#include <cstdint>

namespace engine {

class Time {
  public:
    // Scaled when called, so a SetTimeScale in mid-frame changes this value at once, while time_
    // has already advanced with the old scale.
    [[nodiscard]] static float deltaTime() { return static_cast<float>(delta_ * timeScale_); }
    [[nodiscard]] static float unscaledDeltaTime() { return static_cast<float>(delta_); }
    // Scaled game time since start.
    [[nodiscard]] static double time() { return time_; }
    [[nodiscard]] static double unscaledTime() { return realtime_; }
    [[nodiscard]] static double realtimeSinceStartup() { return realtime_; }
    [[nodiscard]] static float timeScale() { return static_cast<float>(timeScale_); }
    // A negative scale becomes 0, which freezes time() while the unscaled clock runs on.
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    [[nodiscard]] static float fixedDeltaTime() { return 0.02f; }
    [[nodiscard]] static int64_t frameCount() { return frameCount_; }

    // Called by the Engine only.
    static void BeginFrame(double unscaledDelta) {
        delta_ = unscaledDelta;
        realtime_ += unscaledDelta;
        time_ += unscaledDelta * timeScale_;
        ++frameCount_;
    }
    static void Reset() {
        delta_ = 0;
        time_ = 0;
        realtime_ = 0;
        timeScale_ = 1;
        frameCount_ = 0;
    }

  private:
    static inline double delta_ = 0;
    static inline double time_ = 0;
    static inline double realtime_ = 0;
    static inline double timeScale_ = 1;
    static inline int64_t frameCount_ = 0;
};

}  // namespace engine
