/*
 * Keeps one Entry per started coroutine, with its root frame and its leaf, the innermost coroutine
 * that is to be resumed next. Start and the two passes go through Resume, which runs the leaf and
 * cleans up if the root has ended or was stopped meanwhile. Finish destroys the frames, and
 * Compact drops the finished entries once no pass is walking the list.
 */
#include "engine/core/CoroutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

thread_local CoroutineScheduler::Entry* CoroutineScheduler::current_ = nullptr;

void CoroutineScheduler::SetCurrentLeaf(Handle leaf) {
    if (current_) current_->leaf = leaf;
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Task task) {
    if (!task.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = task.Release();
    entry->leaf = entry->root;
    // The entry lives on the heap, so this reference stays valid when the task starts other
    // coroutines and entries_ grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    const uint64_t id = e.id;
    Resume(e);
    return CoroutineHandle{id};
}

void CoroutineScheduler::Resume(Entry& e) {
    // Resume can nest, because a running coroutine may start another one; the outer entry must be
    // current again afterwards.
    Entry* previous = current_;
    current_ = &e;
    e.running = true;
    // Clears the wait that has just ended, so that it cannot be mistaken for a new one.
    e.leaf.promise().wait = TaskWait{};
    e.leaf.resume();
    e.running = false;
    current_ = previous;
    if (e.root.done()) {
        if (auto error = e.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Coroutine stopped by an exception: ") + ex.what());
            } catch (...) {
                Log::Error("Coroutine stopped by an exception");
            }
        }
        // Stopped while it ran and then ended (it turned its own object off as its last step):
        // Finish already marked it, and must still destroy it.
        e.finished = false;
        Finish(e);
    } else if (e.finished) {
        // Stopped while it ran: destroy now that it has suspended.
        e.finished = false;
        Finish(e);
    }
}

void CoroutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    // A frame must not be destroyed while its code is executing, so a running coroutine is just
    // marked.
    if (e.running) {
        e.finished = true;  // Resume destroys it once it suspends
        return;
    }
    e.finished = true;
    if (e.root) e.root.destroy();
    e.root = nullptr;
    e.leaf = nullptr;
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->finished) Finish(*e);
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner && e->root) Finish(*e);
}

namespace {
// The frame test makes a timed wait last at least until the next frame: one set in frame 10 whose
// time has already come ends in frame 11. EndOfFrame waits are left to EndOfFramePass.
bool WaitIsOver(const TaskWait& w) {
    switch (w.kind) {
        case TaskWait::Kind::None:
            return true;
        case TaskWait::Kind::Frame:
            return Time::frameCount() > w.frame;
        case TaskWait::Kind::GameTime:
            return Time::frameCount() > w.frame && Time::time() >= w.until;
        case TaskWait::Kind::RealTime:
            return Time::frameCount() > w.frame && Time::realtimeSinceStartup() >= w.until;
        case TaskWait::Kind::Condition:
            return Time::frameCount() > w.frame && w.condition();
        case TaskWait::Kind::EndOfFrame:
        case TaskWait::Kind::Child:
            return false;
    }
    return false;
}
}  // namespace

void CoroutineScheduler::ResumePass() {
    ++passDepth_;
    // The count is fixed up front: coroutines started during the pass have already run to their
    // first wait and are looked at in a later pass.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || !e.root || e.running) continue;
        if (WaitIsOver(e.leaf.promise().wait)) Resume(e);
    }
    --passDepth_;
    Compact();
}

void CoroutineScheduler::EndOfFramePass() {
    ++passDepth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || !e.root || e.running) continue;
        if (e.leaf.promise().wait.kind == TaskWait::Kind::EndOfFrame) Resume(e);
    }
    --passDepth_;
    Compact();
}

void CoroutineScheduler::Compact() {
    // Erasing would shift the indexes of a pass that is still looping further up the stack.
    if (passDepth_ > 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; });
}

// Running entries stay in the list, since Resume still uses them after their coroutine suspends.
void CoroutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e->root && !e->running) {
            e->root.destroy();
            e->root = nullptr;
            e->finished = true;
        }
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->running; });
}

size_t CoroutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const std::unique_ptr<Entry>& e) { return !e->finished; }));
}

}  // namespace engine
