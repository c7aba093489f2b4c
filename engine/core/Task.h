#pragma once
// Step-wise tasks as C++20 coroutines. A Task function co_awaits one of:
//   WaitForSeconds{s}          game time (scaled)
//   WaitForSecondsRealtime{s}  real time
//   NextFrame{}                resumes in the next frame's coroutine pass
//   EndOfFrame{}               resumes after this frame's LateUpdate and rendering
//   WaitUntil{condition}       tested once a frame, in the coroutine pass
//   AsyncResult<T>             resumes once a value was set; co_await yields the value
//   another Task               runs it at once, resumes when it has finished
// Tasks are started with Component::StartCoroutine, which runs the task up to its first wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// A value that arrives later (a reply). Copies share the value. Set it once on the main thread.
template <class T>
class AsyncResult {
  public:
    AsyncResult() : state_(std::make_shared<std::optional<T>>()) {}
    void Set(T value) const { *state_ = std::move(value); }
    [[nodiscard]] bool ready() const { return state_->has_value(); }
    [[nodiscard]] const T& value() const { return **state_; }

  private:
    std::shared_ptr<std::optional<T>> state_;
};

// What a suspended coroutine waits for; checked by the engine's coroutine passes.
struct TaskWait {
    enum class Kind : uint8_t { None, GameTime, RealTime, Frame, EndOfFrame, Condition, Child };
    Kind kind = Kind::None;
    double until = 0;   // GameTime, RealTime
    int64_t frame = 0;  // Frame: resume when frameCount > frame
    std::function<bool()> condition;
};

class Task {
  public:
    struct promise_type {
        TaskWait wait;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(WaitUntil w);
        template <class T>
        auto await_transform(AsyncResult<T> r) {
            struct Awaiter {
                AsyncResult<T> result;
                bool await_ready() const noexcept { return result.ready(); }
                void await_suspend(std::coroutine_handle<>) const noexcept {}
                T await_resume() const { return result.value(); }
            };
            if (!r.ready()) {
                wait.kind = TaskWait::Kind::Condition;
                wait.condition = [r] { return r.ready(); };
            }
            return Awaiter{std::move(r)};
        }
        // Owns the child: destroying a parent suspended here destroys the child too.
        struct ChildAwaiter {
            mutable std::coroutine_handle<promise_type> child;
            explicit ChildAwaiter(std::coroutine_handle<promise_type> c) : child(c) {}
            ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, nullptr)) {}
            ChildAwaiter(const ChildAwaiter&) = delete;
            ~ChildAwaiter() {
                if (child) child.destroy();
            }
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
            void await_resume() const;
        };
        ChildAwaiter await_transform(Task&& child);
        ChildAwaiter await_transform(Task& child) { return await_transform(std::move(child)); }
    };

    Task() = default;
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to the engine; the Task is empty afterwards.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, nullptr); }

  private:
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// Identifies a started coroutine for StopCoroutine; 0 is "none".
struct CoroutineHandle {
    uint64_t id = 0;
    [[nodiscard]] bool valid() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace engine
