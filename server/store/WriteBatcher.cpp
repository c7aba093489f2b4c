#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch, size_t maxConcurrent)
    : store_(store),
      maxBatch_(std::max<size_t>(1, maxBatch)),
      maxConcurrent_(std::max<size_t>(1, maxConcurrent)) {}

void WriteBatcher::Run(const Work& work) {
    Pending pending;
    pending.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    // Each caller waits on its own condition: a finished batch wakes its own callers and the one queued
    // caller that leads next, not every thread queued behind it.
    const auto handNextBatch = [this] {
        if (leaders_ < maxConcurrent_ && !queue_.empty()) {
            queue_.front()->lead = true;
            queue_.front()->wake.notify_one();
        }
    };
    while (!pending.done) {
        pending.wake.wait(lock, [&] {
            return pending.done || pending.lead ||
                   (leaders_ < maxConcurrent_ && !queue_.empty() && queue_.front() == &pending);
        });
        if (pending.done) break;
        pending.lead = false;
        // A call already taken into a running batch waits for that batch; a queued one leads a batch
        // of its own while fewer than the cap run.
        if (leaders_ >= maxConcurrent_ || std::find(queue_.begin(), queue_.end(), &pending) == queue_.end())
            continue;
        ++leaders_;
        std::vector<Pending*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        handNextBatch();
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        --leaders_;
        for (auto* p : batch) {
            p->done = true;
            if (p != &pending) p->wake.notify_one();
        }
        handNextBatch();
    }
    lock.unlock();
    if (pending.error) std::rethrow_exception(pending.error);
}

void WriteBatcher::RunBatch(const std::vector<Pending*>& batch) {
    try {
        auto tx = store_.Begin(TxMode::Write);
        for (auto* p : batch) {
            tx->Execute("SAVEPOINT batched_call");
            try {
                (*p->work)(*tx);
                tx->Execute("RELEASE batched_call");
            } catch (...) {
                // A collision with a concurrent batch (StoreConflict) fails this call alone, like any
                // other error: rolling back to the savepoint frees what it had locked.
                p->error = std::current_exception();
                tx->Execute("ROLLBACK TO batched_call");
                tx->Execute("RELEASE batched_call");
            }
        }
        tx->Commit();
    } catch (...) {
        // The transaction is gone (a failed begin, savepoint or commit): nothing of the batch stands.
        for (auto* p : batch) {
            if (!p->error) p->error = std::current_exception();
        }
    }
}

}  // namespace server
