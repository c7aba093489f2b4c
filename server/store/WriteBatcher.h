#pragma once
// Group commit: write work handed in by many threads at once runs in one write transaction, each
// call inside a savepoint of its own. A caller that finds fewer batches running than allowed leads: it
// runs the calls queued so far (its own included) and commits; the others wait for their batch. One commit
// then covers the whole batch, and pages that several calls touch (the events, a leaderboard) go to
// the log once; a lone caller runs at once on its own thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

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
    // must not wait for another write.
    void Run(const Work& work);

  private:
    struct Pending {
        const Work* work = nullptr;
        std::exception_ptr error;
        bool done = false;
        bool lead = false;  // handed the next batch by the leader before it
        std::condition_variable wake;
    };
    void RunBatch(const std::vector<Pending*>& batch);

    Store& store_;
    const size_t maxBatch_;
    const size_t maxConcurrent_;
    std::mutex mutex_;
    std::deque<Pending*> queue_;
    size_t leaders_ = 0;
};

}  // namespace server
