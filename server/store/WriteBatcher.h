#pragma once
// Group commit: write work handed in by many threads runs on one writer thread, several calls to a
// write transaction, each inside a savepoint of its own. One commit then covers the whole batch, and
// pages that several calls touch (the events, a leaderboard) go to the log once. A busy server thus
// pays one commit and no lock hand-over per call.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "server/store/Store.h"

namespace server {

class WriteBatcher {
public:
    using Work = std::function<void(Transaction&)>;

    explicit WriteBatcher(Store& store, size_t maxBatch = 64);
    ~WriteBatcher();
    WriteBatcher(const WriteBatcher&) = delete;
    WriteBatcher& operator=(const WriteBatcher&) = delete;

    // Runs `work` in a write transaction and returns once that transaction has committed. What `work`
    // throws undoes its own writes only (the savepoint is rolled back) and is rethrown here; a commit
    // that fails throws its StoreError to every call of the batch. `work` runs on the writer thread:
    // it must not wait for another write.
    void Run(const Work& work);

private:
    struct Pending {
        const Work* work = nullptr;
        std::exception_ptr error;
        bool done = false;
    };
    void Loop();
    void RunBatch(const std::vector<Pending*>& batch);

    Store& store_;
    const size_t maxBatch_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Pending*> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace server
