/*
 * Checks how Event and ActionList call their subscribers. Listeners write their name and the
 * raised value into a shared log, so one comparison proves both who ran and in what order. Two of
 * the Listener methods change the subscriber list from inside a raise, which needs the event and
 * other pointers to be set first.
 */
#include <gtest/gtest.h>

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"

using engine::ActionList;
using engine::Event;

namespace {
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event<int>* event = nullptr;
    Listener* other = nullptr;
    void On(int v) { log->push_back(name + std::to_string(v)); }
    void AddOtherDuringRaise(int v) {
        On(v);
        event->Add<&Listener::On>(other);
    }
    void RemoveOtherDuringRaise(int v) {
        On(v);
        event->Remove<&Listener::On>(other);
    }
};
}  // namespace

TEST(Event, RunsSubscribersInOrderAndIdentifiesThemByObjectAndOperation) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"}, b{&log, "b"};
    event.Raise(0);  // no subscriber: nothing happens
    event.Add<&Listener::On>(&a);
    event.Add<&Listener::On>(&b);
    event.Add<&Listener::On>(&a);  // twice runs twice
    event.Remove<&Listener::On>(&b);
    // The object alone does not identify a subscription: a method of b that was not added matches
    // nothing, even though b is a known listener.
    event.Remove<&Listener::AddOtherDuringRaise>(&b);  // never added: nothing
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1"}));
}

TEST(Event, ARaiseRunsTheListAsItWasWhenItBegan) {
    std::vector<std::string> log;
    Event<int> event;
    Listener b{&log, "b"};
    Listener adder{&log, "add", &event, &b};
    event.Add<&Listener::AddOtherDuringRaise>(&adder);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"add1"}));  // b joins for the next raise
    // This raise adds b a second time, but the list it runs still holds b once, so b2 appears
    // once.
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"add1", "add2", "b2"}));

    log.clear();
    Event<int> second;
    Listener victim{&log, "v"};
    Listener remover{&log, "rm", &second, &victim};
    second.Add<&Listener::RemoveOtherDuringRaise>(&remover);
    second.Add<&Listener::On>(&victim);
    // The victim is removed before its turn and still runs as v1. A listener must therefore stay
    // alive until the raise in progress has returned, even after its removal.
    second.Raise(1);
    second.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"rm1", "v1", "rm2"}));
}

TEST(Event, ScopedConnectionRemovesItselfAndMayOutliveTheEvent) {
    int calls = 0;
    engine::ScopedConnection outlives;
    {
        Event<> event;
        {
            auto c = event.Connect([&] { ++calls; });
            event.Raise();
        }
        // The connection c has left its scope, so this raise finds no subscriber and calls stays
        // at 1.
        event.Raise();
        outlives = event.Connect([&] { ++calls; });
    }
    // The event is already destroyed here; disconnecting must not touch it.
    outlives.Disconnect();
    EXPECT_EQ(calls, 1);
}

TEST(ActionList, PersistentListenersRunFirstAndSurviveRemoveAll) {
    std::vector<std::string> log;
    ActionList<> list;
    list.AddListener([&] { log.push_back("runtime"); });
    // Added second but run first: persistent listeners form a group of their own, ahead of the
    // runtime ones.
    list.AddPersistent([&] { log.push_back("layout"); });
    list.Invoke();
    list.RemoveAllListeners();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"layout", "runtime", "layout"}));
    EXPECT_EQ(list.runtimeCount(), 0u);
    EXPECT_EQ(list.persistentCount(), 1u);
}
