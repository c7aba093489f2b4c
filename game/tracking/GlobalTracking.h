#pragma once
// The session tracker: counts the sessions of each calendar day (device local time), reports the
// session's start and, when the application quits, its length; watches the frame rate over periods
// of 0.5 s of real time and sends one "framerate_alert" per drop below 30 frames per second.
// Process-wide: the first tracker to start runs until the process ends and survives scene changes;
// a later one (a scene loaded again) stands down and destroys its object, so a reload is no new
// session. No alert fires before the first period has been measured.
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace game {

class GlobalTracking : public engine::Component {
  public:
    static constexpr double fpsMeasurePeriod = 0.5;
    static constexpr int kAlertBelowFps = 30;

    [[nodiscard]] static GlobalTracking* instance() { return instance_; }
    static void ResetInstance() { instance_ = nullptr; }

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    [[nodiscard]] int currentFps() const { return currentFps_; }
    [[nodiscard]] float sessionPerDay() const { return sessionPerDay_; }

  private:
    static inline GlobalTracking* instance_ = nullptr;
    bool started_ = false;
    engine::DateTime sessionStartTime_;
    int fpsAccumulator_ = 0;
    double fpsNextPeriod_ = 0;
    int currentFps_ = 0;
    bool measured_ = false;
    bool alertSent_ = false;
    float sessionPerDay_ = 0;
};

}  // namespace game
