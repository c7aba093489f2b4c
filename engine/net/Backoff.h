#pragma once
// The shared back-off for repeated requests. Unbounded repeats: the first at once, then waits
// doubling from 0.25 s up to 15 s. Bounded repeats (the caller counts the attempts): waits doubling
// from 0.25 s up to 2 s. Every wait is drawn uniformly from [0, limit] (full jitter, through
// engine::Random so tests can seed it) and measured on the engine's real-time clock, so tests step
// through it with frames.
#include <functional>
#include <memory>

namespace engine {

class Backoff {
  public:
    struct Policy {
        double firstWait = 0.25;
        double maxWait = 15;
        bool firstRepeatAtOnce = true;
    };
    static constexpr Policy kUnbounded{0.25, 15, true};
    static constexpr Policy kBounded{0.25, 2, false};

    Backoff() : Backoff(kUnbounded) {}
    explicit Backoff(Policy policy);
    // Pending repeats scheduled by this object are dropped.
    ~Backoff();
    Backoff(const Backoff&) = delete;
    Backoff& operator=(const Backoff&) = delete;

    // The wait before the next repeat, in seconds; counts one more repeat.
    [[nodiscard]] double NextWait();
    // The upper limit of the wait before the next repeat, without counting it.
    [[nodiscard]] double NextLimit() const;
    // After a success: the next failure starts from the first repeat again.
    void Reset() { repeats_ = 0; }
    [[nodiscard]] int repeats() const { return repeats_; }

    // Runs `attempt` after NextWait(): at once (inside this call) when the wait is 0, else at the
    // start of the first frame after the wait. Dropped when this object is destroyed first; bind
    // the attempt with engine::Guard when it belongs to a component.
    void Retry(std::function<void()> attempt);

    // Pending scheduled repeats of every Backoff; for tests.
    [[nodiscard]] static size_t pendingCount();

  private:
    Policy policy_;
    int repeats_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
