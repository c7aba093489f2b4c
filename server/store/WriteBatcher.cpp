#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch) : store_(store), maxBatch_(std::max<size_t>(1, maxBatch)) {}

void WriteBatcher::Run(const Work& work) {
    Pending pending;
    pending.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    while (!pending.done) {
        if (leading_) {
            finished_.wait(lock);
            continue;
        }
        leading_ = true;
        std::vector<Pending*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (auto* p : batch) p->done = true;
        leading_ = false;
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
