#pragma once
// The subscribing side of an Event: whoever holds a Sink may add, remove and connect handlers, but
// only the owner of the Event raises it or empties it. A Sink is a view: it must not outlive its
// Event, and copying it copies the view, not the handlers.
#include <functional>

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class Sink {
  public:
    constexpr explicit Sink(Event<Args...>& event) : event_(&event) {}

    // By the pair (object, member function), as Event::Add and Event::Remove.
    template <auto Method, class T>
    void Add(T* object) const {
        event_->template Add<Method>(object);
    }
    template <auto Method, class T>
    void Remove(T* object) const {
        event_->template Remove<Method>(object);
    }
    template <auto Method, class T>
    [[nodiscard]] bool Contains(T* object) const {
        return event_->template Contains<Method>(object);
    }

    // The handler stays until the returned connection is destroyed or disconnected.
    [[nodiscard]] ScopedConnection Connect(std::function<void(Args...)> fn) const {
        return event_->Connect(std::move(fn));
    }
    // A member function of `object`, for as long as the returned connection lives; the usual
    // holder is a field of `object` itself.
    template <auto Method, class T>
    [[nodiscard]] ScopedConnection Connect(T* object) const {
        return event_->Connect([object](Args... args) { (object->*Method)(args...); });
    }

    [[nodiscard]] size_t size() const { return event_->size(); }
    [[nodiscard]] bool empty() const { return event_->empty(); }

  private:
    Event<Args...>* event_;
};

}  // namespace engine
