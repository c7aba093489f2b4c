/*
 * Implements what happens when a Task awaits something. Timed, frame and condition waits are
 * recorded in the promise before the coroutine suspends, for the scheduler to check. Awaiting
 * another Task instead transfers control straight to the child, and the child's end transfers it
 * back, with the scheduler told each time which coroutine is now the innermost.
 */
#include "engine/core/Task.h"

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
TaskWait Wait(TaskWait::Kind kind, double until = 0) {
    TaskWait w;
    w.kind = kind;
    w.until = until;
    w.frame = Time::frameCount();
    return w;
}
}  // namespace

Task::promise_type::WaitAwaiter Task::promise_type::await_transform(WaitForSeconds w) {
    // Stored as an absolute deadline: 2 seconds awaited at time 5 gives 7.
    wait = Wait(TaskWait::Kind::GameTime, Time::time() + w.seconds);
    return {};
}
Task::promise_type::WaitAwaiter Task::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait(TaskWait::Kind::RealTime, Time::realtimeSinceStartup() + w.seconds);
    return {};
}
Task::promise_type::WaitAwaiter Task::promise_type::await_transform(NextFrame) {
    wait = Wait(TaskWait::Kind::Frame);
    return {};
}
Task::promise_type::WaitAwaiter Task::promise_type::await_transform(EndOfFrame) {
    wait = Wait(TaskWait::Kind::EndOfFrame);
    return {};
}
Task::promise_type::WaitAwaiter Task::promise_type::await_transform(WaitUntil w) {
    wait = Wait(TaskWait::Kind::Condition);
    wait.condition = std::move(w.condition);
    return {};
}

Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task&& child) {
    // Release empties the Task, so the awaiter alone destroys the child's frame.
    return ChildAwaiter(child.Release());
}

std::coroutine_handle<> Task::promise_type::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().wait = Wait(TaskWait::Kind::Child);
    // Must be set before the child runs, since its FinalAwaiter uses it to find the way back.
    child.promise().continuation = parent;
    CoroutineScheduler::SetCurrentLeaf(child);
    return child;
}

void Task::promise_type::ChildAwaiter::await_resume() const {
    // The child ran to its end inside this await; take its frame down with it.
    std::exception_ptr error = child ? child.promise().error : nullptr;
    // The error is copied out first because it lives in the frame destroyed here. Clearing the
    // handle before the rethrow keeps the awaiter's destructor from destroying the frame again.
    if (child) child.destroy();
    child = nullptr;
    if (error) std::rethrow_exception(error);
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (auto parent = h.promise().continuation) {
        CoroutineScheduler::SetCurrentLeaf(
            std::coroutine_handle<promise_type>::from_address(parent.address()));
        return parent;
    }
    // A task without a parent returns control to whoever resumed it, and its frame stays suspended
    // at the end.
    return std::noop_coroutine();
}

}  // namespace engine
