#pragma once
// Multicast notification. Subscribers are identified by the pair (object, member function):
//   event.Add<&TitleData::LoadTitleData>(this);  event.Remove<&TitleData::LoadTitleData>(this);
// Adding a pair twice makes it run twice; removing a pair that was never added does nothing.
// Raise runs the list as it was when the raise began, in subscription order, so handlers may add
// or remove subscribers (themselves included) while it runs. With no subscriber nothing happens.
// Connect() takes any callable and returns a ScopedConnection that removes it when destroyed.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Removes its subscription when destroyed or reset; movable, not copyable. Outliving the event is safe.
class ScopedConnection {
  public:
    ScopedConnection() = default;
    explicit ScopedConnection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            disconnect_ = std::exchange(o.disconnect_, nullptr);
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }
    void Disconnect() {
        if (auto d = std::exchange(disconnect_, nullptr)) d();
    }
    [[nodiscard]] bool connected() const { return static_cast<bool>(disconnect_); }

  private:
    std::function<void()> disconnect_;
};

template <class... Args>
class Event {
    template <auto Method>
    static inline const char kMethodKey = 0;

    struct Slot {
        void* object;
        const void* key;
        void (*thunk)(void*, Args...);
        std::shared_ptr<std::function<void(Args...)>> callable;  // only for Connect()
    };
    using List = std::vector<Slot>;
    struct Core {
        std::shared_ptr<const List> slots = std::make_shared<const List>();
        void Replace(List list) { slots = std::make_shared<const List>(std::move(list)); }
        void RemoveLast(void* object, const void* key) {
            const List& current = *slots;
            auto it = std::find_if(current.rbegin(), current.rend(),
                                   [&](const Slot& s) { return s.object == object && s.key == key; });
            if (it == current.rend()) return;
            List next = current;
            next.erase(next.begin() + (std::distance(it, current.rend()) - 1));
            Replace(std::move(next));
        }
    };

  public:
    using Snapshot = std::shared_ptr<const List>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <auto Method, class T>
    void Add(T* object) {
        List next = *core_->slots;
        next.push_back(Slot{object, &kMethodKey<Method>,
                            [](void* o, Args... a) { (static_cast<T*>(o)->*Method)(a...); }, nullptr});
        core_->Replace(std::move(next));
    }

    // Removes the most recently added matching pair, if any.
    template <auto Method, class T>
    void Remove(T* object) {
        core_->RemoveLast(object, &kMethodKey<Method>);
    }

    template <auto Method, class T>
    [[nodiscard]] bool Contains(T* object) const {
        const List& l = *core_->slots;
        return std::any_of(l.begin(), l.end(),
                           [&](const Slot& s) { return s.object == object && s.key == &kMethodKey<Method>; });
    }

    [[nodiscard]] ScopedConnection Connect(std::function<void(Args...)> fn) {
        auto callable = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        void* id = callable.get();
        List next = *core_->slots;
        next.push_back(
            Slot{id, id, [](void* o, Args... a) { (*static_cast<std::function<void(Args...)>*>(o))(a...); },
                 callable});
        core_->Replace(std::move(next));
        std::weak_ptr<Core> weak = core_;
        return ScopedConnection([weak, id] {
            if (auto core = weak.lock()) core->RemoveLast(id, id);
        });
    }

    void Raise(Args... args) const {
        const Snapshot snapshot = core_->slots;  // handlers may replace the list
        RaiseOver(snapshot, args...);
    }

    // The list as it is now; RaiseOver runs a snapshot taken earlier.
    [[nodiscard]] Snapshot snapshot() const { return core_->slots; }
    static void RaiseOver(const Snapshot& snapshot, Args... args) {
        for (const Slot& s : *snapshot) s.thunk(s.object, args...);
    }

    void Clear() { core_->Replace({}); }
    [[nodiscard]] size_t size() const { return core_->slots->size(); }
    [[nodiscard]] bool empty() const { return core_->slots->empty(); }

  private:
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace engine
