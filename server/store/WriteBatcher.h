#pragma once
// Group commit: write work handed in by many threads at once runs in one write transaction, one call
// after another. A caller that finds fewer batches running than allowed leads: it
// runs its own call with the calls queued so far and commits; the others wait for their batch. One
// commit then covers the whole batch, and pages that several calls touch (the events, a leaderboard)
// go to the log once; a lone caller runs at once on its own thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "server/store/Store.h"

namespace server {

class WriteBatcher {
  public:
    using Work = std::function<void(Transaction&)>;

    // `maxConcurrent`: batches that may run at once, each in a transaction of its own. SQLite has one
    // writer, so 1; PostgreSQL takes several, whose transactions then run side by side.
    explicit WriteBatcher(Store& store, size_t maxBatch = 64, size_t maxConcurrent = 1);
    WriteBatcher(const WriteBatcher&) = delete;
    WriteBatcher& operator=(const WriteBatcher&) = delete;

    // Runs `work` in a write transaction and returns once that transaction has committed. What `work`
    // throws undoes its own writes only (the savepoint is rolled back) and is rethrown here; a commit
    // that fails throws its StoreError to every call of the batch; a call that collided with a
    // concurrent batch (StoreConflict) fails alone. `work` may run on another caller's thread, and
    // must not wait for another write. It may also run more than once, its transaction rolled back in
    // between (when a call of its batch fails): it leaves its outcome by assigning it, never by adding
    // to what a previous run left, and does nothing outside the transaction that must not repeat.
    // Whatever can be done before the write (parsing, hashing, serialising) belongs before Run: the
    // batch runs its calls one after another.
    void Run(const Work& work);

  private:
    enum class State { Queued, Lead, Done };
    struct Pending {
        const Work* work = nullptr;
        std::exception_ptr error;
        // Changed under `mutex` by the leader that ran the call (Done) or handed it the lead (Lead).
        State state = State::Queued;
        std::mutex mutex;
        std::condition_variable wake;
        // Callers of the same finished batch that this one wakes in turn once it is woken: the leader
        // wakes one, and the wake-ups spread over the woken threads instead of delaying its next batch.
        Pending* wakes[2] = {nullptr, nullptr};
    };
    // Runs batches, the first with the leader's own call, while calls are queued and the lead has not
    // lasted `kLeadFor`; then passes the lead to the first queued call, or gives up its place.
    void Lead(Pending& own);
    // Runs the calls of `batch` and those queued meanwhile (added to it), up to `maxBatch_`.
    void RunBatch(std::vector<Pending*>& batch);
    // Moves queued calls into `batch` up to `maxBatch_`; false when it moved none.
    [[nodiscard]] bool TakeQueued(std::vector<Pending*>& batch);
    // Each call in a savepoint of its own, rolled back alone when the call fails.
    void RunWithSavepoints(const std::vector<Pending*>& batch);
    static void WakeCallers(const std::vector<Pending*>& callers);
    static void Settle(Pending& pending, State state);

    // A leader that goes on with the calls queued meanwhile saves the next batch a thread's wake-up,
    // during which the store would sit idle; the bound keeps its own answer from waiting long.
    static constexpr std::chrono::microseconds kLeadFor{2000};

    Store& store_;
    const size_t maxBatch_;
    const size_t maxConcurrent_;
    std::mutex mutex_;
    std::deque<Pending*> queue_;  // holds calls only while maxConcurrent_ batches run
    size_t leaders_ = 0;
};

}  // namespace server
