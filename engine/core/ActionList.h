#pragma once
// The configurable notification of a component (a button's click, a flow's end). Listeners set
// by the scene layout are persistent; listeners added at run time can be removed, and
// RemoveAllListeners removes only those. Invoke runs persistent, then run-time listeners, over
// the lists as they were when it began.
#include <functional>
#include <utility>

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class ActionList {
  public:
    using Fn = std::function<void(Args...)>;

    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    // Layout-time listener; stays for the life of the list.
    void AddPersistent(Fn fn) { persistentConnections_.push_back(persistent_.Connect(std::move(fn))); }
    template <auto Method, class T>
    void AddPersistent(T* object) {
        persistent_.template Add<Method>(object);
    }

    // Run-time listeners.
    void AddListener(Fn fn) { runtimeConnections_.push_back(runtime_.Connect(std::move(fn))); }
    template <auto Method, class T>
    void AddListener(T* object) {
        runtime_.template Add<Method>(object);
    }
    template <auto Method, class T>
    void RemoveListener(T* object) {
        runtime_.template Remove<Method>(object);
    }
    void RemoveAllListeners() {
        runtime_.Clear();
        runtimeConnections_.clear();
    }

    void Invoke(Args... args) const {
        auto persistent = persistent_.snapshot();
        auto runtime = runtime_.snapshot();
        auto observers = observers_.snapshot();
        Event<Args...>::RaiseOver(persistent, args...);
        Event<Args...>::RaiseOver(runtime, args...);
        Event<Args...>::RaiseOver(observers, args...);
    }

    [[nodiscard]] size_t persistentCount() const { return persistent_.size(); }
    [[nodiscard]] size_t runtimeCount() const { return runtime_.size(); }

    // For recorders: told of every invoke, after the listeners, without counting as one.
    [[nodiscard]] ScopedConnection Observe(Fn fn) { return observers_.Connect(std::move(fn)); }

  private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
    std::vector<ScopedConnection> persistentConnections_;
    std::vector<ScopedConnection> runtimeConnections_;
    Event<Args...> observers_;
};

}  // namespace engine
