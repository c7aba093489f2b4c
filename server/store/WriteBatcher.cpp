#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch, size_t maxConcurrent)
    : store_(store),
      maxBatch_(std::max<size_t>(1, maxBatch)),
      maxConcurrent_(std::max<size_t>(1, maxConcurrent)) {}

void WriteBatcher::Run(const Work& work) {
    Pending own;
    own.work = &work;
    {
        std::unique_lock lock(mutex_);
        if (leaders_ < maxConcurrent_) {
            ++leaders_;
        } else {
            queue_.push_back(&own);
            lock.unlock();
            // Each caller waits on its own condition: a finished batch wakes its own callers only.
            std::unique_lock mine(own.mutex);
            own.wake.wait(mine, [&] { return own.state != State::Queued; });
        }
    }
    if (own.state == State::Done) {
        for (Pending* other : own.wakes) {
            if (other) Settle(*other, State::Done);
        }
    }
    if (own.state != State::Done) Lead(own);
    if (own.error) std::rethrow_exception(own.error);
}

void WriteBatcher::Settle(Pending& pending, State state) {
    // Notified under the caller's own lock: once it sees the change it may return and destroy it.
    std::lock_guard lock(pending.mutex);
    pending.state = state;
    pending.wake.notify_one();
}

void WriteBatcher::Lead(Pending& own) {
    const auto until = std::chrono::steady_clock::now() + kLeadFor;
    std::vector<Pending*> batch{&own};
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        RunBatch(batch);
        std::erase(batch, &own);
        WakeCallers(batch);
        batch.clear();
        lock.lock();
        if (queue_.empty()) {
            --leaders_;
            return;
        }
        if (std::chrono::steady_clock::now() >= until) {
            // The place passes on with the lead: the queue is never left waiting for a leader.
            Pending* next = queue_.front();
            queue_.pop_front();
            lock.unlock();
            Settle(*next, State::Lead);
            return;
        }
    }
}

void WriteBatcher::WakeCallers(const std::vector<Pending*>& callers) {
    // A binary tree, each caller woken by its parent; the leader wakes the root only.
    const size_t count = callers.size();
    for (size_t i = 0; i < count; ++i) {
        callers[i]->wakes[0] = 2 * i + 1 < count ? callers[2 * i + 1] : nullptr;
        callers[i]->wakes[1] = 2 * i + 2 < count ? callers[2 * i + 2] : nullptr;
    }
    if (count > 0) Settle(*callers[0], State::Done);
}

bool WriteBatcher::TakeQueued(std::vector<Pending*>& batch) {
    std::lock_guard lock(mutex_);
    const size_t before = batch.size();
    while (!queue_.empty() && batch.size() < maxBatch_) {
        batch.push_back(queue_.front());
        queue_.pop_front();
    }
    return batch.size() > before;
}

void WriteBatcher::RunBatch(std::vector<Pending*>& batch) {
    // Savepoints cost every call two statements and a copy of each page it changes, for failures that
    // are rare: the batch runs without them, and a call that fails rolls the transaction back. A call
    // that failed first saw what a call of its own would have, so its error stands and the rest run
    // again the same way; one that failed after others had run is retried in the savepoints' batch.
    // Calls queued while the transaction runs join it before it commits: one commit then writes the
    // pages they share once.
    size_t start = 0;
    try {
        while (start < batch.size()) {
            size_t failed = batch.size();
            std::exception_ptr error;
            {
                auto tx = store_.Begin(TxMode::Write);
                for (size_t i = start; !error && (i < batch.size() || TakeQueued(batch)); ++i) {
                    try {
                        (*batch[i]->work)(*tx);
                    } catch (...) {
                        failed = i;
                        error = std::current_exception();
                    }
                }
                if (!error) {
                    tx->Commit();
                    return;
                }
            }
            if (failed != start) break;
            batch[start++]->error = error;
        }
    } catch (...) {
        // The transaction is gone (a failed begin or commit): nothing of the batch stands.
        for (size_t i = start; i < batch.size(); ++i) batch[i]->error = std::current_exception();
        return;
    }
    RunWithSavepoints({batch.begin() + static_cast<std::ptrdiff_t>(start), batch.end()});
}

void WriteBatcher::RunWithSavepoints(const std::vector<Pending*>& batch) {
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
