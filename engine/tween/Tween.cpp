/*
 * Turns frame deltas into eased progress handed to one callback. Advance gathers time, counts
 * finished loops and calls ApplyAt, which picks the direction and the curve; Finish ends the tween
 * and runs the completion callback. Once active_ is false, Advance and Complete do nothing, and no
 * method here sets it back.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <utility>

namespace engine {

Tween::Tween(float duration, Apply apply)
    : duration_(duration > 0 ? duration : 0), apply_(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    realTime_ = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}

Tween& Tween::SetLifetime(std::weak_ptr<void> lifetime) {
    lifetime_ = std::move(lifetime);
    bound_ = true;
    return *this;
}

void Tween::Kill() {
    active_ = false;
}

void Tween::Complete() {
    if (!active_) return;
    if (LifetimeGone()) {
        active_ = false;
        return;
    }
    if (loops_ < 0) {
        ApplyAt(1);
        active_ = false;
        return;
    }
    // ApplyAt reads the direction from completedLoops_, so it must hold the last loop's index
    // first: two Yoyo loops give index 1, which runs backwards and lands on 0.
    completedLoops_ = loops_ - 1;
    ApplyAt(1);
    completedLoops_ = loops_;
    Finish(true);
}

bool Tween::LifetimeGone() const {
    // bound_ is needed because a weak_ptr that was never set also counts as expired.
    return bound_ && lifetime_.expired();
}

void Tween::ApplyAt(float fraction) {
    const bool backwards = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 1;
    apply_(Evaluate(ease_, backwards ? 1 - fraction : fraction));
}

void Tween::Finish(bool runCallback) {
    active_ = false;
    // The callback may drop the last handle on this tween; keep it alive through the call.
    if (runCallback && onComplete_) {
        // Moved into a local, the callable outlives the tween, and no member is touched after the
        // call.
        auto callback = std::move(onComplete_);
        callback();
    }
}

void Tween::Advance(float gameDelta, float realDelta) {
    if (!active_) return;
    if (LifetimeGone()) {
        active_ = false;
        return;
    }
    // Handled apart because the divisions below need a positive duration; an endless tween stops
    // after this one step.
    if (duration_ <= 0) {
        if (loops_ < 0) {
            ApplyAt(1);
            active_ = false;
            return;
        }
        completedLoops_ = loops_ - 1;
        ApplyAt(1);
        completedLoops_ = loops_;
        Finish(true);
        return;
    }
    elapsed_ += realTime_ ? realDelta : gameDelta;
    if (elapsed_ < duration_) {
        ApplyAt(elapsed_ / duration_);
        return;
    }
    // One long frame may cover several loops: with duration 0.5 and elapsed 1.2, passed is 2 and
    // 0.2 is left, so the fraction applied is 0.4.
    const int passed = static_cast<int>(std::floor(elapsed_ / duration_));
    if (loops_ > 0 && completedLoops_ + passed >= loops_) {
        completedLoops_ = loops_ - 1;
        elapsed_ = duration_;
        ApplyAt(1);
        completedLoops_ = loops_;
        Finish(true);
        return;
    }
    completedLoops_ += passed;
    elapsed_ -= static_cast<float>(passed) * duration_;
    ApplyAt(elapsed_ / duration_);
}

}  // namespace engine
