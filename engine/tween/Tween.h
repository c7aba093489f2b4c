#pragma once
// One running interpolation over a duration, advanced once a frame by the TweenRunner.
// A tween starts by itself: it is first advanced in the next frame (its first step is that frame's
// duration), so the setters below may be chained right after it was made. A duration of 0 lands on
// the end value in that first step. A tween bound to a lifetime (a component or an object) stops
// silently once that is gone; it keeps running while the object is inactive.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Tween {
  public:
    // Receives the eased progress, 0 at the start value and 1 at the end value.
    using Apply = std::function<void(float)>;

    Tween(float duration, Apply apply);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // loops -1 repeats forever; 1 (the default) plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real time ignores the time scale (a paused game still animates).
    Tween& SetRealTime(bool realTime = true);
    // Runs once, after the last loop has landed on its end value; never for endless tweens.
    Tween& OnComplete(std::function<void()> callback);
    // Tweens may be killed together by target (the object they animate).
    Tween& SetTarget(const void* target);
    Tween& SetLifetime(std::weak_ptr<void> lifetime);

    // Stops where it is: no end value, no completion callback. Does nothing on a finished tween.
    void Kill();
    // Jumps to the end of the last loop and runs the completion callback (endless: the end of the
    // current loop, no callback).
    void Complete();

    [[nodiscard]] bool active() const { return active_; }
    [[nodiscard]] float duration() const { return duration_; }
    // Time into the current loop.
    [[nodiscard]] float elapsed() const { return elapsed_; }
    [[nodiscard]] int completedLoops() const { return completedLoops_; }
    [[nodiscard]] bool realTime() const { return realTime_; }
    [[nodiscard]] const void* target() const { return target_; }
    [[nodiscard]] Ease ease() const { return ease_; }

    // Called by the TweenRunner.
    void Advance(float gameDelta, float realDelta);

  private:
    void ApplyAt(float fraction);
    void Finish(bool runCallback);
    [[nodiscard]] bool LifetimeGone() const;

    float duration_;
    Apply apply_;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool active_ = true;
    bool bound_ = false;
    float elapsed_ = 0;
    int completedLoops_ = 0;
    const void* target_ = nullptr;
    std::weak_ptr<void> lifetime_;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine
