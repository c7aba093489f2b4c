#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch)
    : store_(store), maxBatch_(std::max<size_t>(1, maxBatch)) {}

void WriteBatcher::Run(const Work& work) {
    Pending pending;
    pending.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    // Each caller waits on its own condition: a finished batch wakes its own callers and the one
    // caller that leads next, not every thread queued behind it.
    pending.wake.wait(lock, [&] {
        return pending.done || pending.lead || (!leading_ && !queue_.empty() && queue_.front() == &pending);
    });
    bool led = false;
    // A caller queued behind more than a batch leads again until its own call has run.
    while (!pending.done) {
        leading_ = led = true;
        pending.lead = false;
        std::vector<Pending*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        leading_ = false;
        for (auto* p : batch) {
            p->done = true;
            if (p != &pending) p->wake.notify_one();
        }
    }
    if (led && !queue_.empty()) {
        queue_.front()->lead = true;
        queue_.front()->wake.notify_one();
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
