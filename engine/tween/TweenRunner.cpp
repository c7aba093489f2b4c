/*
 * Holds a share in each running tween and steps them all from the engine's frame start. Add hooks
 * Tick and stores the tween; Tick advances the list, then drops the inactive entries. Kill only
 * marks tweens, so they stay in the list until the next clean-up.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
const bool kReset = ProcessState::OnReset([] { TweenRunner::Get().KillAll(); });
}  // namespace

TweenRunner& TweenRunner::Get() {
    static TweenRunner runner;
    return runner;
}

void TweenRunner::EnsureHooked() {
    // Engine::Reset clears the frame hooks, so the hook is checked rather than remembered.
    auto& beginFrame = Engine::Get().beginFrame;
    if (!beginFrame.Contains<&TweenRunner::Tick>(this)) beginFrame.Add<&TweenRunner::Tick>(this);
}

void TweenRunner::Add(TweenPtr tween) {
    if (!tween) return;
    EnsureHooked();
    tweens_.push_back(std::move(tween));
}

size_t TweenRunner::Kill(const void* target) {
    size_t killed = 0;
    for (auto& t : tweens_)
        if (t->active() && t->target() == target) {
            t->Kill();
            ++killed;
        }
    return killed;
}

void TweenRunner::KillAll() {
    for (auto& t : tweens_) t->Kill();
    // A running Tick still indexes up to its fixed count, so clearing here would put it out of
    // range; it removes the killed tweens itself afterwards.
    if (!ticking_) tweens_.clear();
}

size_t TweenRunner::activeCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t->active(); }));
}

void TweenRunner::Tick() {
    // A callback that calls Tick again returns here, so no tween advances twice in one pass.
    if (ticking_) return;
    ticking_ = true;
    const float gameDelta = Time::deltaTime();
    const float realDelta = Time::unscaledDeltaTime();
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: a completion callback may add tweens and grow the vector.
        TweenPtr tween = tweens_[i];
        tween->Advance(gameDelta, realDelta);
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->active(); });
    ticking_ = false;
}

}  // namespace engine
