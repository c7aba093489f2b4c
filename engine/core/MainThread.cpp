/*
 * Queues callables under a mutex and runs them in posting order when Drain is called.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
// The thread that runs static initialisation counts as the main one until MarkMainThread is
// called.
std::thread::id gMainThread = std::this_thread::get_id();
const bool kReset = ProcessState::OnReset([] { MainThread::Clear(); });
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(gMutex);
        // Swapping lets the work run unlocked, so it may call Post without deadlock; such posts
        // wait for the next Drain.
        work.swap(gQueue);
    }
    for (auto& w : work) w();
}

void MainThread::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == gMainThread;
}
void MainThread::MarkMainThread() {
    gMainThread = std::this_thread::get_id();
}

}  // namespace engine
