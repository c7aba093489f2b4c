/*
 * Computes randomised waits for repeated requests and runs the delayed attempts from one queue
 * shared by all Backoff objects. Retry either calls the attempt directly or queues it and hooks
 * the queue to the engine's frame event; Poll then runs what has fallen due and unhooks once
 * nothing is left. Each entry holds a weak reference to its Backoff's alive_ token, which is how
 * destroying the object cancels its attempts.
 */
#include "engine/net/Backoff.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Pending {
    double due;
    std::weak_ptr<int> owner;
    std::function<void()> attempt;
};

struct Queue {
    std::vector<Pending> pending;

    void Hook() {
        auto& hook = Engine::Get().beginFrame;
        if (!hook.Contains<&Queue::Poll>(this)) hook.Add<&Queue::Poll>(this);
    }

    void Poll() {
        const double now = Time::realtimeSinceStartup();
        std::vector<Pending> due;
        // Moves due entries to the back, keeping their queued order, and then into a local vector,
        // because an attempt may call Retry and grow `pending` during the loop.
        auto split = std::stable_partition(pending.begin(), pending.end(),
                                           [&](const Pending& p) { return p.due > now; });
        std::move(split, pending.end(), std::back_inserter(due));
        pending.erase(split, pending.end());
        std::erase_if(pending, [](const Pending& p) { return p.owner.expired(); });
        if (pending.empty()) Engine::Get().beginFrame.Remove<&Queue::Poll>(this);
        // Checked again for each entry, since an earlier attempt may have destroyed a later one's
        // Backoff.
        for (auto& p : due)
            if (!p.owner.expired()) p.attempt();
    }
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

[[maybe_unused]] const bool kReset = ProcessState::OnReset([] { TheQueue().pending.clear(); });

}  // namespace

Backoff::Backoff(Policy policy) : policy_(policy) {}

Backoff::~Backoff() = default;

// With kUnbounded the limits run 0, 0.25, 0.5, 1, 2, 4, 8, then 15, because 0.25 * 64 = 16 is
// capped. With kBounded they run 0.25, 0.5, 1, then stay at 2.
double Backoff::NextLimit() const {
    int step = repeats_;
    if (policy_.firstRepeatAtOnce) {
        if (step == 0) return 0;
        --step;
    }
    // Capped before doubling far enough to overflow.
    const double limit = policy_.firstWait * std::pow(2.0, std::min(step, 30));
    return std::min(limit, policy_.maxWait);
}

double Backoff::NextWait() {
    const double limit = NextLimit();
    ++repeats_;
    if (limit <= 0) return 0;
    return static_cast<double>(Random::Range(0.0f, static_cast<float>(limit)));
}

void Backoff::Retry(std::function<void()> attempt) {
    const double wait = NextWait();
    if (wait <= 0) {
        attempt();
        return;
    }
    Queue& queue = TheQueue();
    queue.pending.push_back(Pending{Time::realtimeSinceStartup() + wait, alive_, std::move(attempt)});
    queue.Hook();
}

// Skips entries whose Backoff is gone but which Poll has not swept out yet.
size_t Backoff::pendingCount() {
    const auto& pending = TheQueue().pending;
    return static_cast<size_t>(
        std::count_if(pending.begin(), pending.end(), [](const Pending& p) { return !p.owner.expired(); }));
}

}  // namespace engine
