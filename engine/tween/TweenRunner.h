#pragma once
// Advances every live tween once a frame, at the engine's frame start (after time has advanced,
// before coroutines and Update). Hooks itself into the engine when the first tween is added and
// again after an engine reset. A tween added while the runner is advancing waits for the next frame.
#include <cstddef>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenRunner {
  public:
    static TweenRunner& Get();

    void Add(TweenPtr tween);
    // Kills every tween of the target, without completing them; returns how many there were.
    size_t Kill(const void* target);
    void KillAll();
    [[nodiscard]] size_t activeCount() const;

    void Tick();

  private:
    TweenRunner() = default;
    void EnsureHooked();

    std::vector<TweenPtr> tweens_;
    bool ticking_ = false;
};

}  // namespace engine
