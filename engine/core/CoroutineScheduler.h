#pragma once
// Runs the coroutines of components. Owned by the Engine; components reach it through
// Component::StartCoroutine. A coroutine stops when it finishes, when it is stopped, or when its
// owner is destroyed or its object deactivated. Stopping a coroutine that is running right now
// (it deactivated its own object) takes effect as soon as it suspends.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class Component;

class CoroutineScheduler {
  public:
    using Handle = std::coroutine_handle<Task::promise_type>;

    CoroutineScheduler() = default;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler() { Clear(); }

    // Runs the task until its first wait; an empty task gives an invalid handle.
    CoroutineHandle Start(Component* owner, Task task);
    void Stop(CoroutineHandle handle);
    void StopAll(const Component* owner);

    // Resumes every coroutine whose wait (other than EndOfFrame) is over.
    void ResumePass();
    // Resumes every coroutine waiting for the end of the frame.
    void EndOfFramePass();
    void Clear();

    [[nodiscard]] size_t count() const;

    // For the awaiters in Task.cpp: the coroutine that runs now moves to a child or back.
    static void SetCurrentLeaf(Handle leaf);

  private:
    struct Entry {
        uint64_t id;
        const Component* owner;
        Handle root;
        Handle leaf;
        bool running = false;
        bool finished = false;
    };
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
    static thread_local Entry* current_;
};

}  // namespace engine
