#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch, size_t maxConcurrent)
    : store_(store), maxBatch_(std::max<size_t>(1, maxBatch)), maxConcurrent_(std::max<size_t>(1, maxConcurrent)) {}

void WriteBatcher::Run(const Work& work) {
    Pending pending;
    pending.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    while (!pending.done) {
        // Queued calls lead batches of their own while fewer than the cap run; a call already taken
        // into a running batch waits for it.
        if (leaders_ >= maxConcurrent_ || std::find(queue_.begin(), queue_.end(), &pending) == queue_.end()) {
            finished_.wait(lock);
            continue;
        }
        ++leaders_;
        std::vector<Pending*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (auto* p : batch) p->done = true;
        --leaders_;
        // Wakes this batch's callers, and one of the queued ones to lead the next batch.
        finished_.notify_all();
    }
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
