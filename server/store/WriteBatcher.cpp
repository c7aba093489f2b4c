#include "server/store/WriteBatcher.h"

#include <algorithm>
#include <vector>

namespace server {

WriteBatcher::WriteBatcher(Store& store, size_t maxBatch)
    : store_(store), maxBatch_(std::max<size_t>(1, maxBatch)), thread_([this] { Loop(); }) {}

WriteBatcher::~WriteBatcher() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    queued_.notify_all();
    thread_.join();
}

void WriteBatcher::Run(const Work& work) {
    Pending pending;
    pending.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    queued_.notify_one();
    finished_.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

void WriteBatcher::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing is left to write
        std::vector<Pending*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (auto* p : batch) p->done = true;
        finished_.notify_all();
    }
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
