/*
 * Lets a test subscribe to events and action lists by a name of its choosing, then read back what
 * was raised and in what order. Each watch adds a callback that turns the arguments to text and
 * appends to one shared list, so raises from different sources stay in their relative order.
 */
#pragma once
// Records every raise of the watched events and action lists, with their arguments as text.
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"

namespace test {

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};

template <class T>
std::string ToText(const T& value) {
    // Bools come first because a stream would print 1 or 0; enums come before the stream test
    // because a scoped enum has no operator<< and would end up as "<?>". An enum value of 2 gives
    // "2".
    if constexpr (std::is_same_v<std::decay_t<T>, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (Streamable<T>) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        return "<?>";
    }
}

class EventRecorder {
  public:
    struct Raise {
        std::string name;
        std::vector<std::string> args;
    };

    template <class... A>
    void Watch(const std::string& name, engine::Event<A...>& event) {
        // The callback keeps `this`, so the recorder must stay at one address while connected.
        // Arguments become text during the raise, so later changes to them don't alter the record.
        connections_.push_back(event.Connect([this, name](A... args) {
            raises_.push_back({name, {ToText(args)...}});
        }));
    }
    template <class... A>
    void Watch(const std::string& name, engine::ActionList<A...>& list) {
        connections_.push_back(list.Observe([this, name](A... args) {
            raises_.push_back({name, {ToText(args)...}});
        }));
    }

    [[nodiscard]] const std::vector<Raise>& raises() const { return raises_; }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& r : raises_) out.push_back(r.name);
        return out;
    }
    [[nodiscard]] size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& r : raises_) n += r.name == name;
        return n;
    }
    // Drops the records but keeps the connections, so later raises are still recorded.
    void Clear() { raises_.clear(); }

  private:
    std::vector<Raise> raises_;
    // Declared after raises_, so it is destroyed before the list that the callbacks write to.
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace test
